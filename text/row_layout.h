#pragma once

#include "text/row_map.h"
#include "text/selection.h"
#include "text/width_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tresvane::text {

class LineStore;

// One display row: the line it shows, its place among that line's rows, and its bytes.
struct RowBounds
{
    std::size_t line = 0;
    std::size_t row = 0; // within the line
    std::size_t first = 0, last = 0; // its bytes [first, last)

    bool operator==(const RowBounds &) const = default;
};

// The rows of a store's lines and the places of characters in them, in pixels from the start of
// a row: the row of a position, the bytes of a row, the x of an offset and the offset at an x.
// It measures characters through the width table and keeps the rows in a row map. Asked about a
// line whose row count is still an estimate, it makes the count exact first and tells the
// rows-changed handler when the count changed, so that the front end settles the rest later.
class RowLayout
{
public:
    RowLayout(const LineStore &store, WidthTable::Measure measure);

    // Called when a question made an estimated row count exact and it changed.
    void SetRowsChangedHandler(std::function<void()> handler)
    {
        m_rowsChanged = std::move(handler);
    }

    const LineStore &Store() const noexcept { return m_store; }
    RowMap &Rows() noexcept { return m_rows; }
    const RowMap &Rows() const noexcept { return m_rows; }
    WidthTable &Widths() noexcept { return m_widths; }

    // Maps the lines appended to the store since the last call.
    void Catch() { m_rows.Catch(m_store, m_widths); }
    // Measures every line anew with `measure` (a new font); the wrap setting is lost.
    void Remeasure(WidthTable::Measure measure);
    // Makes the row counts of the lines in [first, last) exact.
    void Settle(std::size_t first, std::size_t last);

    // The end of the text: after the last character of the last line.
    TextPosition End() const noexcept;
    // `position` brought into the text: a line past the last is the end of the text, an offset
    // past its line's end is that end, and one inside a double-byte character is its start.
    TextPosition Clamp(TextPosition position) const noexcept;
    // The row `position` is shown in (0 in an empty text).
    std::uint64_t RowOf(TextPosition position);
    // The bytes of row `row` (< Rows().RowCount()).
    RowBounds SpanOfRow(std::uint64_t row);
    // The row `position` is shown in, as its bytes (the empty text has one empty row).
    RowBounds SpanOf(TextPosition position);
    // The x of `offset` in line `line`, from the row that starts at `first` (0 in an empty text).
    double XOf(std::size_t line, std::size_t first, std::size_t offset);
    // The offset in row `row` nearest to `x`: before the character whose left half `x` falls in.
    // The end of a row that is not its line's last is the start of the next row, so the offset
    // stays before such a row's last character.
    std::size_t OffsetAtX(const RowBounds &row, double x);

private:
    const LineStore &m_store;
    WidthTable m_widths;
    RowMap m_rows;
    std::function<void()> m_rowsChanged;
};

} // namespace tresvane::text
