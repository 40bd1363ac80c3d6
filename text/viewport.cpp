// The viewport of the output view: the place scrolled to, kept across changes of the rows,
// following the end, bringing places into sight, points and places, and the rows on screen.

#include "text/viewport.h"

#include "text/edit_layer.h"
#include "text/narrow_text.h"
#include "text/search.h"

#include <algorithm>
#include <cmath>

namespace tresvane::text {

// Keeps the pixel scrolled to over the rows of a layout, and converts between rows, points on
// screen and text positions. A change of wrapping or size takes the top line as a place, changes
// the rows, updates the extent and then restores the place, in that order. ClampTop holds the top
// within range, and on a whole row when scrolling by rows. For drawing, RowsOnScreen settles the
// lines it meets and cuts selection and matches into pieces for each row.
Viewport::Viewport(RowLayout &layout, ScrollUnit unit, int margin)
    : m_layout(layout)
    , m_unit(unit)
    , m_margin(margin)
{ }

void Viewport::SetRowHeight(int height)
{
    height = std::max(1, height);
    // Scrolled by rows, m_top is a whole number of rows, so this keeps the same top row: 60 / 20 *
    // 25 = 75, still row 3. The old height must be read before it is replaced.
    if (m_unit == ScrollUnit::Row)
        m_top = m_top / m_rowHeight * height;
    m_rowHeight = height;
    ClampTop();
}

double Viewport::WrapWidth() const noexcept
{
    return std::max(1.0, static_cast<double>(m_width - 2 * m_margin));
}

void Viewport::Rewrap()
{
    // The place is a line and a row within it, read from the old rows; once SetWrap has run, the
    // old row numbers no longer tell where the view stood.
    const Place place = TakePlace();
    m_layout.Rows().SetWrap(m_wrap, WrapWidth());
    UpdateExtent();
    KeepPlace(place);
}

void Viewport::Resize(int width, int height)
{
    const Place place = TakePlace();
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_layout.Rows().SetWrap(m_wrap, WrapWidth());
    UpdateExtent();
    KeepPlace(place);
}

void Viewport::SetWrap(bool wrap)
{
    if (!wrap)
        m_left = 0;
    m_wrap = wrap;
    Rewrap();
}

Viewport::NewRows Viewport::ShowNewRows()
{
    // New rows are followed while the end is in sight, which it also is while the text fits.
    const bool follow = Following();
    // The count shown so far is also the number of the first new row, which the last step looks up
    // on screen. Following has to be asked before UpdateExtent, since more rows raise MaxTop.
    const std::uint64_t before = m_shown;
    m_shown = m_layout.Rows().RowCount();
    UpdateExtent();
    NewRows result;
    if (follow && m_top < MaxTop()) {
        ScrollTo(MaxTop());
        result.scrolled = true;
    }
    result.inSight = result.scrolled || RowY(before) < m_height;
    return result;
}

void Viewport::Clear()
{
    m_shown = 0;
    m_extent = 0;
    m_top = 0;
    m_left = 0;
}

void Viewport::UpdateExtent()
{
    m_extent = m_layout.Rows().RowCount();
    ClampTop();
    m_left = std::clamp(m_left, 0, std::max(0, MaxLeft()));
}

std::int64_t Viewport::MaxTop() const noexcept
{
    const auto rows = static_cast<std::int64_t>(m_extent);
    if (m_unit == ScrollUnit::Row) {
        // With 100 rows of 20 pixels, a margin of 4 and a height of 610, a page is 602 / 20 = 30
        // rows and the largest top 70 * 20 = 1400. By the pixel it is 8 + 2000 - 610 = 1398, which
        // brings the lower margin into sight.
        const auto page = static_cast<std::int64_t>(PageRows());
        return rows > page ? (rows - page) * m_rowHeight : 0;
    }
    return std::max<std::int64_t>(0, 2 * m_margin + rows * m_rowHeight - m_height);
}

void Viewport::ClampTop() noexcept
{
    m_top = std::clamp<std::int64_t>(m_top, 0, MaxTop());
    if (m_unit == ScrollUnit::Row)
        m_top -= m_top % m_rowHeight;
}

void Viewport::ScrollTo(std::int64_t top)
{
    m_top = top;
    ClampTop();
}

std::int64_t Viewport::TopOfRow(std::uint64_t row) const noexcept
{
    // Row 0 goes to 0 rather than to the row's own edge, so that the margin above the text is in
    // sight.
    return row == 0 ? 0 : m_margin + static_cast<std::int64_t>(row) * m_rowHeight - TopInset();
}

std::uint64_t Viewport::TopRow() const noexcept
{
    const std::uint64_t rows = m_layout.Rows().RowCount();
    if (rows == 0)
        return 0;
    // Within the margin above the text the difference can be negative, and would become a huge row
    // number in the unsigned cast.
    const std::int64_t y = std::max<std::int64_t>(0, m_top + TopInset() - m_margin);
    return std::min(rows - 1, static_cast<std::uint64_t>(y / m_rowHeight));
}

std::pair<std::size_t, std::size_t> Viewport::TopLineAndRow() const noexcept
{
    const RowMap &rows = m_layout.Rows();
    if (rows.LineCount() == 0)
        return {0, 0};
    const std::uint64_t row = TopRow();
    const std::size_t line = rows.LineAtRow(row);
    return {line, static_cast<std::size_t>(row - rows.FirstRow(line))};
}

void Viewport::ScrollToRow(std::uint64_t row)
{
    ScrollTo(TopOfRow(row));
}

std::uint64_t Viewport::PageRows() const noexcept
{
    // At least one row, even in a view lower than a row: EnsureVisible subtracts one from this
    // unsigned count.
    return static_cast<std::uint64_t>(std::max(1, (m_height - 2 * m_margin) / m_rowHeight));
}

int Viewport::MaxLeft() const noexcept
{
    if (m_wrap)
        return 0;
    const double width = std::ceil(m_layout.Rows().MaxWidth()) + 2 * m_margin;
    return static_cast<int>(std::clamp(width - m_width, 0.0, 2147483647.0));
}

void Viewport::ScrollLeftTo(int left)
{
    m_left = std::clamp(left, 0, MaxLeft());
}

Viewport::Place Viewport::TakePlace() const noexcept
{
    const auto [line, row] = TopLineAndRow();
    const RowMap &rows = m_layout.Rows();
    const double offset
            = rows.LineCount() == 0
                      ? 0.0
                      : static_cast<double>(m_top - TopOfRow(rows.FirstRow(line) + row));
    return {line, row, offset, AtEnd()};
}

void Viewport::KeepPlace(const Place &place)
{
    const RowMap &rows = m_layout.Rows();
    if (place.atEnd) {
        m_top = MaxTop();
        ClampTop();
    } else if (m_top > 0 && place.line < rows.LineCount()) {
        // The line may take fewer rows than before: a view on its third row (index 2) goes to
        // index 1 when two are left.
        const std::uint64_t row
                = rows.FirstRow(place.line) + std::min(place.row, rows.Rows(place.line) - 1);
        ScrollTo(TopOfRow(row) + static_cast<std::int64_t>(std::max(0.0, place.offset)));
    } else {
        ClampTop();
    }
}

void Viewport::EnsureVisible(TextPosition position, std::uint64_t context)
{
    const std::uint64_t rows = m_layout.Rows().RowCount();
    if (rows == 0)
        return;
    const std::uint64_t row = m_layout.RowOf(position);
    // The context is what the page leaves beside the row itself, shared evenly.
    const std::uint64_t page = PageRows();
    context = std::min(context, (page - 1) / 2);
    const std::uint64_t upper = row > context ? row - context : 0;
    const std::uint64_t lower = std::min(rows - 1, row + context);
    // The band of the text in sight, in the text's pixels.
    const std::int64_t bandTop = m_top + TopInset();
    const std::int64_t bandHeight
            = m_unit == ScrollUnit::Row ? static_cast<std::int64_t>(page) * m_rowHeight : m_height;
    const auto rowTop = [this](std::uint64_t r) {
        return m_margin + static_cast<std::int64_t>(r) * m_rowHeight;
    };
    // The view moves no further than needed: the upper row goes to the top edge if it lies above
    // it, otherwise the lower row to the bottom edge if it lies below. With both in sight the top
    // stays.
    if (rowTop(upper) < bandTop) {
        ScrollTo(TopOfRow(upper));
    } else if (rowTop(lower) + m_rowHeight > bandTop + bandHeight) {
        // The last row of a text scrolled by the pixel is shown with the margin below it.
        const int below = m_unit == ScrollUnit::Pixel && lower + 1 == rows ? m_margin : 0;
        ScrollTo(rowTop(lower) + m_rowHeight + below - bandHeight - TopInset());
    }
    if (m_wrap)
        return;
    const double x = m_layout.XOf(position.line, 0, position.offset);
    const int visible = std::max(1, m_width - 2 * m_margin);
    if (x < m_left)
        ScrollLeftTo(static_cast<int>(x));
    else if (x > m_left + visible)
        ScrollLeftTo(static_cast<int>(x - visible));
}

double Viewport::RowY(std::uint64_t row) const noexcept
{
    return static_cast<double>(m_margin + static_cast<std::int64_t>(row) * m_rowHeight - m_top);
}

TextPosition Viewport::PositionAt(double x, double y)
{
    const std::uint64_t rows = m_layout.Rows().RowCount();
    if (rows == 0)
        return {};
    // The inverse of RowY: with rows of 20, a margin of 4 and a top of 40, y = 30 gives 66 and so
    // row 3, which RowY puts at 24.
    const double inText = y + static_cast<double>(m_top) - m_margin;
    const std::uint64_t row
            = inText < 0 ? 0 : std::min(rows - 1, static_cast<std::uint64_t>(inText / m_rowHeight));
    const RowBounds span = m_layout.SpanOfRow(row);
    return {span.line, m_layout.OffsetAtX(span, x + m_left - m_margin)};
}

std::pair<double, double> Viewport::PointOf(TextPosition position)
{
    const std::uint64_t row = m_layout.RowOf(position);
    double x = m_margin - m_left;
    const RowBounds span = m_layout.SpanOfRow(row);
    x += m_layout.XOf(span.line, span.first, position.offset);
    return {x, RowY(row)};
}

void Viewport::SettleOnScreen()
{
    const RowMap &rows = m_layout.Rows();
    if (rows.Settled() || rows.LineCount() == 0)
        return;
    const std::size_t top = TopLineAndRow().first;
    // A line takes at least one row, so this many lines fill the screen; the two more cover rows
    // cut by the top and bottom edges: 610 / 20 + 2 = 32.
    m_layout.Settle(top, top + static_cast<std::size_t>(m_height / m_rowHeight) + 2);
}

std::vector<ScreenRow> Viewport::RowsOnScreen(double top, double bottom, const Selection &selection,
                                              const SearchPattern *found)
{
    std::vector<ScreenRow> shown;
    RowMap &rows = m_layout.Rows();
    if (rows.RowCount() == 0)
        return shown;
    const auto rowAt = [this](double y) {
        const double inText = y + static_cast<double>(m_top) - m_margin;
        return static_cast<std::uint64_t>(std::max(0.0, inText) / m_rowHeight);
    };
    // Scrolled by rows, the margin above the top row stays blank.
    std::uint64_t row = std::max(rowAt(top), m_unit == ScrollUnit::Row ? TopRow() : 0);
    const std::uint64_t lastRow = std::min(rows.RowCount() - 1, rowAt(bottom));
    if (row > lastRow)
        return shown;
    std::size_t line = rows.LineAtRow(row);
    auto k = static_cast<std::size_t>(row - rows.FirstRow(line));
    const double left = m_margin - m_left;
    const double lineBreakWidth = m_layout.Widths().Width(" ");
    // A line settled here may take fewer rows than its estimate said: the loop also ends with
    // the lines.
    for (; row <= lastRow && line < rows.LineCount(); ++line, k = 0) {
        m_layout.Settle(line, line + 1);
        const std::string_view text = m_layout.Text().Line(line).Bytes();
        const std::size_t count = rows.Rows(line);
        // k was worked out from the rows before Settle, which may have left the line fewer of
        // them.
        k = std::min(k, count - 1);
        std::vector<std::size_t> breaks;
        if (count > 1)
            breaks = WrapLine(text, m_layout.Widths(), rows.WrapWidth());
        bool lineBreak = false;
        const auto [selFirst, selLast] = selection.InLine(line, text.size(), &lineBreak);
        std::vector<std::pair<std::size_t, std::size_t>> matches;
        if (found)
            matches = found->MatchesIn(text);
        for (; k < count && row <= lastRow; ++k, ++row) {
            ScreenRow screen;
            // Each break begins the next row: breaks at 40 and 80 in 100 bytes give [0, 40), [40,
            // 80) and [80, 100).
            const std::size_t first = k == 0 ? 0 : breaks[k - 1];
            const std::size_t last = k < breaks.size() ? breaks[k] : text.size();
            screen.bounds = {line, k, first, last};
            screen.y = RowY(row);
            screen.shown = Shown(text.substr(first, last - first));
            for (const auto &[matchFirst, matchLast] : matches) {
                // A match that runs over a row's end is marked in both rows: [38, 43) around a
                // break at 40 gives [38, 40) and [40, 43).
                const std::size_t from = std::max(matchFirst, first);
                const std::size_t to = std::min(matchLast, last);
                if (from < to) {
                    screen.matches.push_back({left + m_layout.XOf(line, first, from),
                                              left + m_layout.XOf(line, first, to)});
                }
            }
            const std::size_t a = std::max(selFirst, first);
            const std::size_t b = std::min(selLast, last);
            const bool withBreak = lineBreak && k + 1 == count;
            if (a < b || withBreak) {
                // When only the line break is selected, as on an empty line, both ends stand at
                // the row's end and the blank's width alone is marked.
                const double xa = m_layout.XOf(line, first, a < b ? a : last);
                const double xb = m_layout.XOf(line, first, std::max(a, b))
                                  + (withBreak ? lineBreakWidth : 0);
                screen.selected = ScreenRow::Span {left + xa, left + xb};
            }
            shown.push_back(std::move(screen));
        }
    }
    return shown;
}

std::optional<std::chrono::milliseconds> RefreshPace::Wait(Clock::time_point now) const noexcept
{
    if (!m_busy || !m_last)
        return std::nullopt;
    const auto due = *m_last + m_interval;
    if (now >= due)
        return std::nullopt;
    // Rounded up, so that a wait of this length does not end before the refresh is due: 59.3
    // milliseconds left give 60.
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::ceil<std::chrono::milliseconds>(due - now));
}

} // namespace tresvane::text
