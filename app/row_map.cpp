/*
 * Breaks lines into display rows and converts between lines and rows. Catch measures appended
 * lines and SetWrap starts the wrapping over, and both hand lines in rising order to Map, which
 * records those that take two or more rows. The row queries search that list and count one row for
 * every line not in it.
 */
#include "app/row_map.h"

#include "app/line_store.h"
#include "app/width_table.h"

#include <algorithm>

namespace tresvane::app {

std::vector<std::size_t> WrapLine(std::string_view line, WidthTable &widths, double width)
{
    std::vector<std::size_t> breaks;
    std::size_t rowStart = 0;
    std::size_t lastBlank = 0; // the offset after the row's last blank, 0 when none
    double x = 0;
    double xAtBlank = 0;
    for (std::size_t i = 0, length = 0; i < line.size(); i += length) {
        const double advance = widths.Advance(line, i, length);
        if (line[i] == ' ') {
            x += advance;
            lastBlank = i + length;
            xAtBlank = x;
            continue;
        }
        // With 10-pixel characters and a width of 50, the sixth character of "aaa bbb" would reach
        // 60, so the row breaks at offset 4 and x drops from 50 to 10. A second pass follows if
        // the moved text still does not fit; i > rowStart ends it for a character wider than the
        // row.
        while (x + advance > width && i > rowStart) {
            if (lastBlank > rowStart) {
                rowStart = lastBlank;
                x -= xAtBlank;
            } else {
                rowStart = i;
                x = 0;
            }
            lastBlank = 0;
            breaks.push_back(rowStart);
        }
        x += advance;
    }
    return breaks;
}

void RowMap::Map(std::string_view text, std::size_t line, WidthTable &widths)
{
    const double width = m_widths[line];
    if (!m_wrap || width <= m_wrapWidth)
        return;
    const std::size_t rows = WrapLine(text, widths, m_wrapWidth).size() + 1;
    // Blanks at the end can make a line too wide without breaking it; it stays out of m_wide.
    if (rows < 2)
        return;
    const std::uint64_t extra
            = m_wide.empty() ? 0 : m_wide.back().extraBefore + m_wide.back().rows - 1;
    m_wide.push_back({line, rows, extra});
}

void RowMap::Catch(const LineStore &store, WidthTable &widths)
{
    const std::size_t from = m_widths.size();
    const std::size_t to = store.LineCount();
    for (std::size_t line = from; line < to; ++line) {
        const std::string_view text = store.Line(line);
        const double width = widths.Width(text);
        m_widths.push_back(static_cast<float>(width));
        // Taken from the stored float, so that no kept width exceeds the maximum.
        m_maxWidth = std::max(m_maxWidth, static_cast<double>(m_widths.back()));
        Map(text, line, widths);
    }
}

void RowMap::SetWrap(const LineStore &store, WidthTable &widths, bool wrap, double width)
{
    if (wrap == m_wrap && (!wrap || width == m_wrapWidth))
        return;
    m_wrap = wrap;
    m_wrapWidth = width;
    m_wide.clear();
    if (!wrap)
        return;
    for (std::size_t line = 0; line < m_widths.size(); ++line) {
        if (m_widths[line] > width)
            Map(store.Line(line), line, widths);
    }
}

void RowMap::Clear() noexcept
{
    m_widths = {};
    m_wide = {};
    m_maxWidth = 0;
}

std::uint64_t RowMap::RowCount() const noexcept
{
    // The start of the line after the last one is the total.
    return FirstRow(m_widths.size());
}

std::size_t RowMap::Rows(std::size_t line) const noexcept
{
    const auto it = std::lower_bound(m_wide.begin(), m_wide.end(), line,
                                     [](const WideLine &w, std::size_t l) { return w.line < l; });
    return it != m_wide.end() && it->line == line ? it->rows : 1;
}

std::uint64_t RowMap::FirstRow(std::size_t line) const noexcept
{
    const auto it = std::lower_bound(m_wide.begin(), m_wide.end(), line,
                                     [](const WideLine &w, std::size_t l) { return w.line < l; });
    if (it == m_wide.begin())
        return line;
    const WideLine &before = *(it - 1);
    return line + before.extraBefore + before.rows - 1;
}

std::size_t RowMap::LineAtRow(std::uint64_t row) const noexcept
{
    // The last wide line that starts at or before the row.
    const auto it
            = std::upper_bound(m_wide.begin(), m_wide.end(), row,
                               [](std::uint64_t r, const WideLine &w) { return r < w.FirstRow(); });
    if (it == m_wide.begin())
        return static_cast<std::size_t>(row);
    const WideLine &wide = *(it - 1);
    if (row < wide.FirstRow() + wide.rows)
        return wide.line;
    return static_cast<std::size_t>(row - wide.extraBefore - (wide.rows - 1));
}

} // namespace tresvane::app
