// The row layout: the rows of the store's lines at the view's width, and the places of characters
// in them in pixels.

#include "text/row_layout.h"

#include "text/line_store.h"
#include "text/narrow_text.h"

#include <algorithm>

namespace tresvane::text {

RowLayout::RowLayout(const LineStore &store, WidthTable::Measure measure)
    : m_store(store)
    , m_widths(std::move(measure))
{ }

void RowLayout::Remeasure(WidthTable::Measure measure)
{
    m_widths.Reset(std::move(measure));
    m_rows.Clear();
    m_rows.SetWrap(false, 0);
    m_rows.Catch(m_store, m_widths);
}

void RowLayout::Settle(std::size_t first, std::size_t last)
{
    if (m_rows.Settle(m_store, m_widths, first, last) && m_rowsChanged)
        m_rowsChanged();
}

TextPosition RowLayout::End() const noexcept
{
    if (m_store.Empty())
        return {};
    const std::size_t last = m_store.LineCount() - 1;
    return {last, m_store.Line(last).Size()};
}

TextPosition RowLayout::Clamp(TextPosition position) const noexcept
{
    if (position.line >= m_store.LineCount())
        return End();
    const std::string_view text = m_store.Line(position.line).Bytes();
    return {position.line, BoundaryAtOrBefore(text, std::min(position.offset, text.size()))};
}

std::uint64_t RowLayout::RowOf(TextPosition position)
{
    if (m_store.Empty())
        return 0;
    Settle(position.line, position.line + 1);
    const std::uint64_t first = m_rows.FirstRow(position.line);
    if (m_rows.Rows(position.line) < 2)
        return first;
    const auto breaks = WrapLine(m_store.Line(position.line).Bytes(), m_widths, m_rows.WrapWidth());
    return first
           + static_cast<std::uint64_t>(
                   std::upper_bound(breaks.begin(), breaks.end(), position.offset)
                   - breaks.begin());
}

RowBounds RowLayout::SpanOfRow(std::uint64_t row)
{
    const std::size_t line = m_rows.LineAtRow(row);
    Settle(line, line + 1);
    const auto k = std::min(static_cast<std::size_t>(row - m_rows.FirstRow(line)),
                            m_rows.Rows(line) - 1);
    const std::string_view text = m_store.Line(line).Bytes();
    if (m_rows.Rows(line) < 2)
        return {line, 0, 0, text.size()};
    const auto breaks = WrapLine(text, m_widths, m_rows.WrapWidth());
    return {line, k, k == 0 ? 0 : breaks[k - 1], k < breaks.size() ? breaks[k] : text.size()};
}

RowBounds RowLayout::SpanOf(TextPosition position)
{
    return m_store.Empty() ? RowBounds {} : SpanOfRow(RowOf(position));
}

double RowLayout::XOf(std::size_t line, std::size_t first, std::size_t offset)
{
    if (m_store.Empty())
        return 0; // the one place of the empty text
    const std::string_view text = m_store.Line(line).Bytes();
    double x = 0;
    for (std::size_t i = first, length = 0; i < offset && i < text.size(); i += length)
        x += m_widths.Advance(text, i, length);
    return x;
}

std::size_t RowLayout::OffsetAtX(const RowBounds &row, double x)
{
    if (m_store.Empty())
        return 0;
    const std::string_view text = m_store.Line(row.line).Bytes();
    double at = 0;
    std::size_t i = row.first;
    for (std::size_t length = 0; i < row.last; i += length) {
        const double advance = m_widths.Advance(text, i, length);
        if (x < at + advance / 2)
            return i;
        at += advance;
    }
    return row.last < text.size() ? PreviousBoundary(text, row.last) : row.last;
}

} // namespace tresvane::text
