#pragma once

#include "platform/index_check.h"
#include "text/large_memory.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tresvane::text {

class EditLayer;
class LineStore;
class WidthTable;
struct LineChange;

// The byte offsets at which the rows after the first of `line` begin when it is wrapped to
// `width` pixels: after the last blank that falls inside the width, otherwise before the first
// character that does not fit (a row always takes at least one character). Blanks at the end of
// a row may pass the width. Empty when the line fits.
std::vector<std::size_t> WrapLine(std::string_view line, WidthTable &widths, double width);
// The number of rows WrapLine gives, without keeping the offsets.
std::size_t CountRows(std::string_view line, WidthTable &widths, double width);

// The display rows of the lines of a store: each line's width, kept from the moment it was
// appended, and the rows each line takes at the current wrap width, summed in a Fenwick tree that
// answers "first row of line L" and "line at row R" in O(log n).
//
// A new wrap width only compares the kept widths with it: a line that fits takes one row, and a
// wider one first gets an estimate (its width over the wrap width) that is made exact when the
// line is settled, by Settle for the lines on screen and by SettleUntil in the background.
class RowMap
{
public:
    using Deadline = std::chrono::steady_clock::time_point;

    // Takes the lines of `store` that are not mapped yet.
    void Catch(const LineStore &store, WidthTable &widths);
    // Wraps every line to `width` pixels; no wrapping when `wrap` is false.
    void SetWrap(bool wrap, double width);
    // Forgets every line (the wrap setting stays) and gives the memory back.
    void Clear() noexcept;
    // Makes the row counts of the lines in [first, last) exact; true when one changed.
    bool Settle(const LineStore &store, WidthTable &widths, std::size_t first, std::size_t last);
    bool Settle(const EditLayer &text, WidthTable &widths, std::size_t first, std::size_t last);
    // Makes estimated row counts exact in line order until `deadline`; true when none is left.
    bool SettleUntil(const LineStore &store, WidthTable &widths, Deadline deadline);
    bool SettleUntil(const EditLayer &text, WidthTable &widths, Deadline deadline);
    // Puts the lines `change` inserted in `text` in place of the entries of those it removed,
    // measured, with their rows counted exactly (estimated, as Catch does, when there are
    // thousands of them); the entries after them move along.
    void Replace(const EditLayer &text, WidthTable &widths, const LineChange &change);
    bool Settled() const noexcept { return m_estimated == 0; }

    bool Wrapping() const noexcept { return m_wrap; }
    double WrapWidth() const noexcept { return m_wrapWidth; }

    std::size_t LineCount() const noexcept { return m_widths.size(); }
    std::uint64_t RowCount() const noexcept { return FirstRow(m_widths.size()); }
    // The display width of line `line` in pixels, unwrapped.
    double Width(std::size_t line) const noexcept
    {
        platform::CheckIndex(line, m_widths.size(), "RowMap::Width");
        return m_widths[line];
    }
    // The widest line's width.
    double MaxWidth() const noexcept { return m_maxWidth; }
    // The rows line `line` takes (at least one), exact or estimated.
    std::size_t Rows(std::size_t line) const noexcept
    {
        platform::CheckIndex(line, m_rows.size(), "RowMap::Rows");
        return m_rows[line] & kCount;
    }
    bool Exact(std::size_t line) const noexcept
    {
        platform::CheckIndex(line, m_rows.size(), "RowMap::Exact");
        return !(m_rows[line] & kEstimated);
    }
    // The row at which line `line` (<= LineCount()) starts.
    std::uint64_t FirstRow(std::size_t line) const noexcept;
    // The line shown in row `row` (< RowCount()).
    std::size_t LineAtRow(std::uint64_t row) const noexcept;

private:
    static constexpr std::uint16_t kEstimated = 0x8000;
    static constexpr std::uint16_t kCount = 0x7FFF;
    // The most lines an edit puts in whose rows Replace counts exactly.
    static constexpr std::size_t kExactLines = 4096;

    std::uint16_t Estimate(std::size_t line, std::size_t bytes) const noexcept;
    template<typename LineAt>
    bool SettleLines(LineAt lineAt, WidthTable &widths, std::size_t first, std::size_t last);
    template<typename LineAt>
    bool SettleLinesUntil(LineAt lineAt, WidthTable &widths, Deadline deadline);
    void Add(std::size_t line, std::int64_t delta) noexcept;
    // The width of line `storeLine` of the text's store, `bytes`: measured once, then kept.
    float StoreWidth(const EditLayer &text, std::size_t storeLine, std::string_view bytes,
                     WidthTable &widths);
    void Rebuild();
    // Remakes the tree's nodes for the lines from `line` on, those before it kept.
    void RebuildFrom(std::size_t line);
    // The node of the line after those the tree holds.
    void AppendNode();

    std::vector<float, LargeAllocator<float>> m_widths;
    // the row count, with kEstimated while it is an estimate
    std::vector<std::uint16_t, LargeAllocator<std::uint16_t>> m_rows;
    // Fenwick tree of the row counts, from index 1
    std::vector<std::uint32_t, LargeAllocator<std::uint32_t>> m_tree;
    std::size_t m_estimated = 0;
    std::size_t m_settleFrom = 0; // no estimate before this line
    // The width of each line of the store measured so far (-1 where none is), so that the walk's
    // lines an undo puts back are not measured again; of the store of that generation.
    std::vector<float, LargeAllocator<float>> m_storeWidths;
    std::uint64_t m_storeGeneration = 0;
    double m_maxWidth = 0;
    bool m_wrap = false;
    double m_wrapWidth = 0;
};

} // namespace tresvane::text
