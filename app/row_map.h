#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tresvane::app {

class LineStore;
class WidthTable;

// The byte offsets at which the rows after the first of `line` begin when it is wrapped to
// `width` pixels: after the last blank that falls inside the width, otherwise before the first
// character that does not fit (a row always takes at least one character). Blanks at the end of
// a row may pass the width. Empty when the line fits.
std::vector<std::size_t> WrapLine(std::string_view line, WidthTable &widths, double width);

// The display rows of the lines of a store: each line's width, kept from the moment it was
// appended, and the rows each line takes at the current wrap width. Nearly every line of a
// listing fits in one row, so only the wider ones are kept, in line order with the rows before
// them: "first row of line L" and "line at row R" are binary searches over those, and a new wrap
// width only compares the kept widths with it and wraps the lines that are wider.
class RowMap
{
public:
    // Takes the lines of `store` that are not mapped yet.
    void Catch(const LineStore &store, WidthTable &widths);
    // Wraps every line to `width` pixels; no wrapping when `wrap` is false.
    void SetWrap(const LineStore &store, WidthTable &widths, bool wrap, double width);
    // Forgets every line (the wrap setting stays) and gives the memory back.
    void Clear() noexcept;

    bool Wrapping() const noexcept { return m_wrap; }
    double WrapWidth() const noexcept { return m_wrapWidth; }

    std::size_t LineCount() const noexcept { return m_widths.size(); }
    std::uint64_t RowCount() const noexcept;
    // The display width of line `line` in pixels, unwrapped.
    double Width(std::size_t line) const noexcept { return m_widths[line]; }
    // The widest line's width.
    double MaxWidth() const noexcept { return m_maxWidth; }
    // The rows line `line` takes (at least one).
    std::size_t Rows(std::size_t line) const noexcept;
    // The row at which line `line` (<= LineCount()) starts.
    std::uint64_t FirstRow(std::size_t line) const noexcept;
    // The line shown in row `row` (< RowCount()).
    std::size_t LineAtRow(std::uint64_t row) const noexcept;

private:
    struct WideLine
    {
        std::size_t line;
        std::size_t rows; // two or more
        std::uint64_t extraBefore; // rows past the first of the wide lines before this one
        std::uint64_t FirstRow() const noexcept { return line + extraBefore; }
    };

    void Map(std::string_view text, std::size_t line, WidthTable &widths);

    std::vector<float> m_widths;
    std::vector<WideLine> m_wide;
    double m_maxWidth = 0;
    bool m_wrap = false;
    double m_wrapWidth = 0;
};

} // namespace tresvane::app
