// The row map: where a line wraps at a width, and the rows of every line summed in a Fenwick tree.

#include "text/row_map.h"

#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/width_table.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tresvane::text {
namespace {

// Calls `onBreak(offset)` for every row after the first of `line` wrapped to `width`.
template<typename OnBreak>
void Wrap(std::string_view line, WidthTable &widths, double width, OnBreak onBreak)
{
    // `x` is the width of the row so far and `xAtBlank` its value just after the last blank, so a
    // break at that blank can carry the width of the word behind it into the next row without
    // measuring again.
    std::size_t rowStart = 0;
    std::size_t lastBlank = 0; // the offset after the row's last blank, 0 when none
    double x = 0;
    double xAtBlank = 0;
    for (std::size_t i = 0, length = 0; i < line.size(); i += length) {
        const double advance = widths.Advance(line, i, length);
        // A blank never starts a row by itself: it may hang past the width, and the break comes at
        // the next character that is not a blank.
        if (line[i] == ' ') {
            x += advance;
            lastBlank = i + length;
            xAtBlank = x;
            continue;
        }
        // This loops because a word moved to a new row may still be too wide there, and is then
        // broken before the current character. The test against `rowStart` keeps at least one
        // character in each row, however small the width, and so ends the loop.
        while (x + advance > width && i > rowStart) {
            if (lastBlank > rowStart) {
                // With characters 1 wide and a width of 10, "abc defghijk" overflows at offset 10
                // with x = 10. The row breaks at offset 4, after the blank, and x becomes 10 - 4 =
                // 6 for the "defghi" already passed.
                rowStart = lastBlank;
                x -= xAtBlank;
            } else {
                rowStart = i;
                x = 0;
            }
            lastBlank = 0;
            onBreak(rowStart);
        }
        x += advance;
    }
}

} // namespace

std::vector<std::size_t> WrapLine(std::string_view line, WidthTable &widths, double width)
{
    std::vector<std::size_t> breaks;
    Wrap(line, widths, width, [&](std::size_t offset) { breaks.push_back(offset); });
    return breaks;
}

std::size_t CountRows(std::string_view line, WidthTable &widths, double width)
{
    // A line has one row more than it has breaks, so an empty line still takes one. Using the same
    // Wrap as WrapLine keeps the count and the breaks in agreement.
    std::size_t rows = 1;
    Wrap(line, widths, width, [&](std::size_t) { ++rows; });
    return rows;
}

std::uint16_t RowMap::Estimate(std::size_t line, std::size_t bytes) const noexcept
{
    const double width = m_widths[line];
    // A line no wider than the wrap width cannot break, so its single row is exact and carries no
    // flag.
    if (!m_wrap || width <= m_wrapWidth)
        return 1;
    // A row holds at least one character, so there are never more rows than bytes.
    const double rows = std::min({std::ceil(width / m_wrapWidth), static_cast<double>(bytes),
                                  static_cast<double>(kCount)});
    // A width of 250 wrapped at 100 gives ceil(2.5) = 3. The true count may be higher, as breaks
    // at blanks leave rows part empty, or lower, as blanks hang past the width. The cap at kCount
    // keeps the number clear of the flag.
    return static_cast<std::uint16_t>(std::max(2.0, rows)) | kEstimated;
}

void RowMap::Catch(const LineStore &store, WidthTable &widths)
{
    // The widths held tell how many lines were taken before, so only the appended ones are
    // measured.
    for (std::size_t line = m_widths.size(); line < store.LineCount(); ++line) {
        const std::string_view text = store.Line(line).Bytes();
        m_widths.push_back(static_cast<float>(widths.Width(text)));
        m_maxWidth = std::max(m_maxWidth, static_cast<double>(m_widths.back()));
        // Estimate reads the width from m_widths, and AppendNode the count from m_rows, so each
        // has to be stored before the call.
        const std::uint16_t rows = Estimate(line, text.size());
        m_rows.push_back(rows);
        if (rows & kEstimated)
            ++m_estimated;
        AppendNode();
    }
}

void RowMap::AppendNode()
{
    // The new node covers the lines (j - lowbit(j), j]: its own and those of the nodes j - 1,
    // j - 2, j - 4, ... below lowbit(j).
    if (m_tree.empty())
        m_tree.push_back(0);
    const std::size_t j = m_tree.size();
    std::uint32_t sum = m_rows[j - 1] & kCount;
    // `j & (~j + 1)` is the lowest set bit of j. For rows 1, 3, 1, 2, node 4 adds its own 2, node
    // 3 (1) and node 2 (1 + 3 = 4), which makes 7; an odd node holds its own line alone.
    for (std::size_t step = 1; step < (j & (~j + 1)); step <<= 1)
        sum += m_tree[j - step];
    m_tree.push_back(sum);
}

void RowMap::RebuildFrom(std::size_t line)
{
    // The nodes up to `line` cover only the lines before it, which did not change.
    m_tree.resize(std::min(m_tree.size(), line + 1));
    while (m_tree.size() <= m_rows.size())
        AppendNode();
}

void RowMap::SetWrap(bool wrap, double width)
{
    // The width does not matter while wrapping is off both before and after. When nothing changes,
    // returning here keeps the exact counts already made.
    if (wrap == m_wrap && (!wrap || width == m_wrapWidth))
        return;
    m_wrap = wrap;
    m_wrapWidth = width;
    m_estimated = 0;
    m_settleFrom = 0;
    // The stored widths do not depend on the wrap width, so no text is read or measured here.
    for (std::size_t line = 0; line < m_widths.size(); ++line) {
        // Estimates are bounded by the byte count only once the line is read.
        m_rows[line] = Estimate(line, kCount);
        if (m_rows[line] & kEstimated)
            ++m_estimated;
    }
    Rebuild();
}

void RowMap::Rebuild()
{
    const std::size_t n = m_rows.size();
    m_tree.assign(n + 1, 0);
    for (std::size_t j = 1; j <= n; ++j) {
        m_tree[j] += static_cast<std::uint32_t>(m_rows[j - 1] & kCount);
        // Each node hands its finished sum to the next node that covers it, as 5 to 6 and 6 to 8.
        // The nodes feeding j have lower numbers, so its sum is complete when the loop gets there,
        // and the whole tree takes linear time.
        const std::size_t parent = j + (j & (~j + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[j];
    }
}

float RowMap::StoreWidth(const EditLayer &text, std::size_t storeLine, std::string_view bytes,
                         WidthTable &widths)
{
    // The cache goes by the store's line numbers, which may mean other text once the generation
    // differs.
    if (m_storeGeneration != text.Store().Generation()) {
        decltype(m_storeWidths)().swap(m_storeWidths);
        m_storeGeneration = text.Store().Generation();
    }
    if (storeLine < m_storeWidths.size() && m_storeWidths[storeLine] >= 0.0F)
        return m_storeWidths[storeLine];
    const auto width = static_cast<float>(widths.Width(bytes));
    // Lines skipped over by the resize get -1, meaning not measured yet; 0 could not mark them,
    // since it is a valid width for an empty line.
    if (storeLine >= m_storeWidths.size())
        m_storeWidths.resize(storeLine + 1, -1.0F);
    m_storeWidths[storeLine] = width;
    return width;
}

void RowMap::Clear() noexcept
{
    // The swaps release the memory. The wrap setting is left alone, so lines mapped afterwards are
    // estimated at the same width.
    decltype(m_storeWidths)().swap(m_storeWidths);
    decltype(m_widths)().swap(m_widths);
    decltype(m_rows)().swap(m_rows);
    decltype(m_tree)().swap(m_tree);
    m_estimated = 0;
    m_settleFrom = 0;
    m_maxWidth = 0;
}

void RowMap::Add(std::size_t line, std::int64_t delta) noexcept
{
    for (std::size_t j = line + 1; j < m_tree.size(); j += j & (~j + 1))
        m_tree[j] = static_cast<std::uint32_t>(static_cast<std::int64_t>(m_tree[j]) + delta);
}

template<typename LineAt>
bool RowMap::SettleLines(LineAt lineAt, WidthTable &widths, std::size_t first, std::size_t last)
{
    bool changed = false;
    last = std::min(last, m_rows.size());
    // The count of estimates left ends the loop early, so a settled map costs nothing however long
    // the range.
    for (std::size_t line = first; line < last && m_estimated > 0; ++line) {
        if (!(m_rows[line] & kEstimated))
            continue;
        const auto rows = static_cast<std::uint16_t>(
                std::min<std::size_t>(CountRows(lineAt(line), widths, m_wrapWidth), kCount));
        const std::int64_t delta = static_cast<std::int64_t>(rows)
                                   - static_cast<std::int64_t>(m_rows[line] & kCount);
        // The exact count is stored without the flag, even when it equals the estimate; only a
        // real difference has to reach the tree and the caller.
        m_rows[line] = rows;
        --m_estimated;
        if (delta != 0) {
            Add(line, delta);
            changed = true;
        }
    }
    return changed;
}

template<typename LineAt>
bool RowMap::SettleLinesUntil(LineAt lineAt, WidthTable &widths, Deadline deadline)
{
    constexpr std::size_t kSlice = 512;
    while (m_estimated > 0 && m_settleFrom < m_rows.size()) {
        // No line before m_settleFrom is still an estimate, so each call goes on where the last
        // one stopped. The clock is read only after a slice, so even a deadline already past lets
        // up to 512 lines through.
        const std::size_t to = std::min(m_rows.size(), m_settleFrom + kSlice);
        SettleLines(lineAt, widths, m_settleFrom, to);
        m_settleFrom = to;
        if (std::chrono::steady_clock::now() >= deadline)
            break;
    }
    return m_estimated == 0;
}

bool RowMap::Settle(const LineStore &store, WidthTable &widths, std::size_t first, std::size_t last)
{
    return SettleLines([&](std::size_t line) { return store.Line(line).Bytes(); }, widths, first,
                       last);
}

bool RowMap::Settle(const EditLayer &text, WidthTable &widths, std::size_t first, std::size_t last)
{
    return SettleLines([&](std::size_t line) { return text.Line(line).Bytes(); }, widths, first,
                       last);
}

bool RowMap::SettleUntil(const LineStore &store, WidthTable &widths, Deadline deadline)
{
    return SettleLinesUntil([&](std::size_t line) { return store.Line(line).Bytes(); }, widths,
                            deadline);
}

bool RowMap::SettleUntil(const EditLayer &text, WidthTable &widths, Deadline deadline)
{
    return SettleLinesUntil([&](std::size_t line) { return text.Line(line).Bytes(); }, widths,
                            deadline);
}

// The text must already hold the change while this map still has the rows from before it: the
// removed entries are read here, and the new lines are read from `text`.
void RowMap::Replace(const EditLayer &text, WidthTable &widths, const LineChange &change)
{
    platform::CheckIndex(change.first + change.removed, m_rows.size() + 1, "RowMap::Replace");
    const auto at = static_cast<std::ptrdiff_t>(change.first);
    const auto removed = static_cast<std::ptrdiff_t>(change.removed);
    bool widest = false;
    for (std::size_t line = change.first; line < change.first + change.removed; ++line) {
        if (m_rows[line] & kEstimated)
            --m_estimated;
        // If a removed line was as wide as the widest, the maximum may shrink and is searched for
        // again below. Both sides come from the same stored floats, so the comparison is exact.
        widest = widest || m_widths[line] >= m_maxWidth;
    }
    // The same number of lines (a keystroke) moves no entry: the tree takes the differences.
    const bool inPlace = change.removed == change.inserted;
    if (!inPlace) {
        m_widths.erase(m_widths.begin() + at, m_widths.begin() + at + removed);
        m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + removed);
        m_widths.insert(m_widths.begin() + at, change.inserted, 0.0F);
        m_rows.insert(m_rows.begin() + at, change.inserted, std::uint16_t {0});
    }
    // The rows of a few lines are counted at once; those of many (a paste, an undo of a large
    // removal) are estimated as a walk's are, and settled on screen and in the background.
    const bool exact = change.inserted <= kExactLines;
    const std::size_t end = change.first + change.inserted;
    for (std::size_t line = change.first; line < end;) {
        // A run of the walk's lines takes the widths they were measured at before.
        const EditLayer::StoreRun run = text.StoreRunAt(line);
        // The run may go on past the inserted lines, so it is cut at `end`; an edited line has no
        // run and is taken alone.
        const std::size_t count = run.count == 0 ? 1 : std::min(run.count, end - line);
        for (std::size_t i = 0; i < count; ++i, ++line) {
            const std::string_view bytes = text.Line(line).Bytes();
            m_widths[line] = run.count == 0 ? static_cast<float>(widths.Width(bytes))
                                            : StoreWidth(text, run.storeLine + i, bytes, widths);
            m_maxWidth = std::max(m_maxWidth, static_cast<double>(m_widths[line]));
            std::uint16_t rows = Estimate(line, bytes.size());
            if (rows & kEstimated) {
                if (exact)
                    rows = static_cast<std::uint16_t>(
                            std::min<std::size_t>(CountRows(bytes, widths, m_wrapWidth), kCount));
                else
                    ++m_estimated;
            }
            // The old count is still in m_rows here and must be read before it is overwritten.
            // When lines moved, the entries are placeholders and the tree is rebuilt at the end
            // instead.
            if (inPlace)
                Add(line, static_cast<std::int64_t>(rows)
                                  - static_cast<std::int64_t>(m_rows[line] & kCount));
            m_rows[line] = rows;
        }
    }
    if (widest) {
        m_maxWidth = 0;
        for (const float width : m_widths)
            m_maxWidth = std::max(m_maxWidth, static_cast<double>(width));
    }
    // Estimates after the change are looked for again from where it begins.
    m_settleFrom = std::min(m_settleFrom, change.first);
    if (!inPlace)
        RebuildFrom(change.first);
}

std::uint64_t RowMap::FirstRow(std::size_t line) const noexcept
{
    platform::CheckIndex(line, m_widths.size() + 1, "RowMap::FirstRow");
    std::uint64_t rows = 0;
    // Dropping the lowest set bit walks over ranges that together cover the lines before `line`:
    // for 7, nodes 7, 6 and 4. Passing the line count gives the total of all rows.
    for (std::size_t j = line; j > 0; j -= j & (~j + 1))
        rows += m_tree[j];
    return rows;
}

std::size_t RowMap::LineAtRow(std::uint64_t row) const noexcept
{
    const std::size_t n = m_rows.size();
    if (n == 0)
        return 0;
    // The most lines whose rows together end at or before `row`.
    std::size_t lines = 0;
    for (std::size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        if (lines + step <= n && m_tree[lines + step] <= row) {
            lines += step;
            row -= m_tree[lines];
        }
    }
    // A row past the end would skip every line; it is given the last line instead.
    return std::min(lines, n - 1);
}

} // namespace tresvane::text
