#pragma once

#include "text/row_layout.h"
#include "text/selection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tresvane::text {

class SearchPattern;

// How the text scrolls up and down: by the pixel, the margin above the first row scrolling away
// with the text (the top row is the one at the view's top edge), or by whole rows, the top row
// always standing just below the margin.
enum class ScrollUnit { Pixel, Row };

// A row on screen as a window paints it: its bytes, its text as shown, where it stands and the
// spans of it that are selected and that match what is looked for, in pixels from the view's
// left edge (scrolling taken into account).
struct ScreenRow
{
    struct Span
    {
        double left = 0, right = 0;
    };

    RowBounds bounds;
    double y = 0; // the top of the row, from the view's top edge
    std::u16string shown;
    std::optional<Span> selected; // with the width of a blank for a selected line break
    std::vector<Span> matches;
};

// The part of the text a view shows: its size, the place scrolled to and what follows from it.
// It keeps the top line in its place across a rewrap or rows made exact, follows the end of a
// growing text while the end is in sight, brings a place into sight with rows of context around
// it, maps points to places and back and gives the rows on screen for painting. The view's
// window paints and keeps its scroll bars in step with it; it knows nothing of either.
class Viewport
{
public:
    // Rows kept in sight above and below a place brought into sight with context, where the
    // view is tall enough.
    static constexpr std::uint64_t kContextRows = 2;

    Viewport(RowLayout &layout, ScrollUnit unit, int margin);

    RowLayout &Layout() noexcept { return m_layout; }
    const RowLayout &Layout() const noexcept { return m_layout; }
    ScrollUnit Unit() const noexcept { return m_unit; }
    int Margin() const noexcept { return m_margin; }

    // The height of a row in pixels (at least 1). Scrolled by rows, the top row stays.
    void SetRowHeight(int height);
    int RowHeight() const noexcept { return m_rowHeight; }
    // The view's size in pixels, and word wrap; both wrap the rows anew where that changes
    // them, keeping the top line where it is on screen (or the end in sight).
    void Resize(int width, int height);
    void SetWrap(bool wrap);
    bool Wrap() const noexcept { return m_wrap; }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    // The width the lines are wrapped to: the view's width inside its margins.
    double WrapWidth() const noexcept;
    // Wraps the rows to the view as it is now (after the layout was measured anew), keeping the
    // top line in its place.
    void Rewrap();

    // The rows the scroll range is given: the layout's rows once UpdateExtent took them.
    std::uint64_t ExtentRows() const noexcept { return m_extent; }
    void UpdateExtent();

    // Gives the scroll range the rows that arrived since the last call, and scrolls to the end
    // when it was in sight: whether it scrolled, and whether new rows came into sight.
    struct NewRows
    {
        bool scrolled = false;
        bool inSight = false;
    };
    NewRows ShowNewRows();
    // The rows given by the last ShowNewRows.
    std::uint64_t ShownRows() const noexcept { return m_shown; }
    // Forgets the rows shown and scrolls to the top left (the layout was cleared).
    void Clear();

    // The pixels the text is scrolled up, and the most it can be.
    std::int64_t Top() const noexcept { return m_top; }
    std::int64_t MaxTop() const noexcept;
    // Scrolls to `top` pixels (by rows: the row that starts there), within [0, MaxTop()].
    void ScrollTo(std::int64_t top);
    // The row at the top, and its line with the row within that line.
    std::uint64_t TopRow() const noexcept;
    std::pair<std::size_t, std::size_t> TopLineAndRow() const noexcept;
    // Scrolls so that `row` is the top row (as far as the text goes).
    void ScrollToRow(std::uint64_t row);
    // The rows the view shows in full, at least 1.
    std::uint64_t PageRows() const noexcept;
    // True when the end of the text is in sight (a text that fits is at its end too).
    bool Following() const noexcept { return m_top >= MaxTop(); }
    // The end of a text taller than the view is in sight.
    bool AtEnd() const noexcept { return MaxTop() > 0 && Following(); }

    // The pixels scrolled to the left (without wrap), and the most.
    int Left() const noexcept { return m_left; }
    int MaxLeft() const noexcept;
    void ScrollLeftTo(int left);

    // Where the text stands, taken before its rows change and kept after: the top row with the
    // pixels scrolled into it, or the end while it is in sight.
    struct Place
    {
        std::size_t line = 0;
        std::size_t row = 0;
        double offset = 0;
        bool atEnd = false;
    };
    Place TakePlace() const noexcept;
    void KeepPlace(const Place &place);

    // Scrolls as little as needed to show `position`, with `context` rows above and below it
    // where the view has room for them; sideways too without wrap.
    void EnsureVisible(TextPosition position, std::uint64_t context = 0);

    // The place nearest to the view's point (x, y), and the top left of the character at
    // `position` (its row's top), in the view's pixels.
    TextPosition PositionAt(double x, double y);
    std::pair<double, double> PointOf(TextPosition position);
    // The top of row `row` from the view's top edge.
    double RowY(std::uint64_t row) const noexcept;

    // Makes the rows of the lines on screen exact; those above them do not move.
    void SettleOnScreen();
    // The rows that the band [top, bottom] of the view shows, with the selection and the
    // matches of `found` (none when null).
    std::vector<ScreenRow> RowsOnScreen(double top, double bottom, const Selection &selection,
                                        const SearchPattern *found);

private:
    // The Top() at which row `row` is the top row, before clamping.
    std::int64_t TopOfRow(std::uint64_t row) const noexcept;
    // The y in the text of the view's top edge that the top row is taken at.
    int TopInset() const noexcept { return m_unit == ScrollUnit::Row ? m_margin : 0; }
    void ClampTop() noexcept;

    RowLayout &m_layout;
    ScrollUnit m_unit;
    int m_margin;
    int m_rowHeight = 1;
    int m_width = 0, m_height = 0;
    bool m_wrap = true;
    std::int64_t m_top = 0;
    int m_left = 0;
    std::uint64_t m_extent = 0;
    std::uint64_t m_shown = 0;
};

// When a growing text is shown during a walk: at once for the first lines after the walk
// starts (or the text was cleared), then at most once per interval; lines held back meanwhile
// are due at the interval's end, or when the walk ends.
class RefreshPace
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kBusyInterval {100};

    void SetInterval(std::chrono::milliseconds interval) noexcept { m_interval = interval; }
    void SetBusy(bool busy) noexcept
    {
        m_busy = busy;
        m_last.reset();
    }
    bool Busy() const noexcept { return m_busy; }
    // Forgets the last showing: the next lines show at once.
    void Reset() noexcept { m_last.reset(); }
    // The wait before lines that arrive at `now` may be shown; none: show them now.
    std::optional<std::chrono::milliseconds> Wait(Clock::time_point now) const noexcept;
    // Lines were shown at `now`.
    void Shown(Clock::time_point now) noexcept { m_last = now; }

private:
    bool m_busy = false;
    std::chrono::milliseconds m_interval = kBusyInterval;
    std::optional<Clock::time_point> m_last;
};

} // namespace tresvane::text
