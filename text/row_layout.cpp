// The row layout: the rows of the text as shown at the view's width, kept in step with its
// changes, and the places of characters in them in pixels.

#include "text/row_layout.h"

#include "text/narrow_text.h"

#include <algorithm>

namespace tresvane::text {

RowLayout::RowLayout(const LineStore &store, WidthTable::Measure measure)
    : m_text(store)
    , m_widths(std::move(measure))
{
    // The row map takes the whole text as one insertion into an empty map; the listener then keeps
    // it in step with later changes.
    m_rows.Replace(m_text, m_widths, {0, 0, m_text.LineCount()});
    m_text.SetChangeListener([this](const LineChange &change) { Changed(change); });
}

void RowLayout::Clear()
{
    const std::size_t old = m_text.LineCount();
    {
        // The guard turns the flag off even when clearing the text throws; left on, it would make
        // Changed ignore every later change.
        struct Clearing
        {
            bool &on;
            ~Clearing() { on = false; }
        } clearing {m_clearing = true};
        m_text.Clear();
    }
    m_rows.Clear();
    m_rows.Replace(m_text, m_widths, {0, 0, m_text.LineCount()});
    // The listener hears of one change, from all the old lines to all the new ones, and only after
    // the rows match the text.
    if (m_changed)
        m_changed({0, old, m_text.LineCount()});
}

void RowLayout::Changed(const LineChange &change)
{
    if (m_clearing)
        return;
    m_rows.Replace(m_text, m_widths, change);
    if (m_changed)
        m_changed(change);
}

void RowLayout::Remeasure(WidthTable::Measure measure)
{
    m_widths.Reset(std::move(measure));
    // This also drops the cached widths of the store's lines, which were measured with the old
    // font, and leaves SetWrap no lines to go over before Replace measures them afresh.
    m_rows.Clear();
    m_rows.SetWrap(false, 0);
    m_rows.Replace(m_text, m_widths, {0, 0, m_text.LineCount()});
}

void RowLayout::Settle(std::size_t first, std::size_t last)
{
    if (m_rows.Settle(m_text, m_widths, first, last) && m_rowsChanged)
        m_rowsChanged();
}

std::uint64_t RowLayout::RowOf(TextPosition position)
{
    position.line = std::min(position.line, m_text.LineCount() - 1);
    // The count has to be exact before it is read: an estimate is at least 2, even where blanks
    // hanging past the width leave the line one row.
    Settle(position.line, position.line + 1);
    const std::uint64_t first = m_rows.FirstRow(position.line);
    if (m_rows.Rows(position.line) < 2)
        return first;
    const auto breaks = WrapLine(m_text.Line(position.line).Bytes(), m_widths, m_rows.WrapWidth());
    // The breaks at or before the offset are the rows above it: with breaks 5 and 9, offset 4 is
    // in row 0 and offset 5 in row 1.
    return first
           + static_cast<std::uint64_t>(
                   std::upper_bound(breaks.begin(), breaks.end(), position.offset)
                   - breaks.begin());
}

RowBounds RowLayout::SpanOfRow(std::uint64_t row)
{
    const std::size_t line = m_rows.LineAtRow(row);
    Settle(line, line + 1);
    // Settling can leave fewer rows than were estimated, so a row past the new count becomes the
    // line's last: row 3 of an estimated four becomes row 2 when three remain.
    const auto k = std::min(static_cast<std::size_t>(row - m_rows.FirstRow(line)),
                            m_rows.Rows(line) - 1);
    const std::string_view text = m_text.Line(line).Bytes();
    if (m_rows.Rows(line) < 2)
        return {line, 0, 0, text.size()};
    const auto breaks = WrapLine(text, m_widths, m_rows.WrapWidth());
    // Row k lies between breaks k - 1 and k, with the line's own ends at the outside: 12 bytes
    // with breaks 5 and 9 give [0, 5), [5, 9) and [9, 12).
    return {line, k, k == 0 ? 0 : breaks[k - 1], k < breaks.size() ? breaks[k] : text.size()};
}

RowBounds RowLayout::SpanOf(TextPosition position)
{
    return SpanOfRow(RowOf(position));
}

double RowLayout::XOf(std::size_t line, std::size_t first, std::size_t offset)
{
    if (line >= m_text.LineCount())
        return 0;
    const std::string_view text = m_text.Line(line).Bytes();
    double x = 0;
    for (std::size_t i = first, length = 0; i < offset && i < text.size(); i += length)
        x += m_widths.Advance(text, i, length);
    return x;
}

std::size_t RowLayout::OffsetAtX(const RowBounds &row, double x)
{
    if (row.line >= m_text.LineCount())
        return 0;
    const std::string_view text = m_text.Line(row.line).Bytes();
    double at = 0;
    std::size_t i = row.first;
    for (std::size_t length = 0; i < row.last; i += length) {
        const double advance = m_widths.Advance(text, i, length);
        // The middle of a character decides: with characters 8 wide, x = 3 gives the row's first
        // offset and x = 5 the next one. An x left of the row gives its start.
        if (x < at + advance / 2)
            return i;
        at += advance;
    }
    return row.last < text.size() ? PreviousBoundary(text, row.last) : row.last;
}

} // namespace tresvane::text
