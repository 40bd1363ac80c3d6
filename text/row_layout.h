#pragma once

#include "text/edit_layer.h"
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

// The rows of the text as shown (the store's lines through an edit layer of its own) and the
// places of characters in them, in pixels from the start of a row: the row of a position, the
// bytes of a row, the x of an offset and the offset at an x. It measures characters through the
// width table and keeps the rows in a row map, which each change of the text updates by the
// lines it changed. Asked about a line whose row count is still an estimate, it makes the count
// exact first and tells the rows-changed handler when the count changed, so that the front end
// settles the rest later.
class RowLayout
{
public:
    using ChangeListener = EditLayer::ChangeListener;

    // The layout of the text of `store` through a new edit layer over it.
    RowLayout(const LineStore &store, WidthTable::Measure measure);
    RowLayout(const RowLayout &) = delete;
    RowLayout &operator=(const RowLayout &) = delete;

    // Called when a question made an estimated row count exact and it changed.
    void SetRowsChangedHandler(std::function<void()> handler)
    {
        m_rowsChanged = std::move(handler);
    }
    // Told of each change of the text once the rows follow it (after the row map took it).
    void SetChangeListener(ChangeListener listener) { m_changed = std::move(listener); }

    // The text as shown, and the walk's lines under it.
    EditLayer &Text() noexcept { return m_text; }
    const EditLayer &Text() const noexcept { return m_text; }
    const LineStore &Store() const noexcept { return m_text.Store(); }
    RowMap &Rows() noexcept { return m_rows; }
    const RowMap &Rows() const noexcept { return m_rows; }
    WidthTable &Widths() noexcept { return m_widths; }

    // Takes the lines appended to the store since the last call into the text.
    void Catch() { m_text.Catch(); }
    // The store was cleared for a new listing: the text is its lines again, without the edits
    // and their history, and the rows give their memory back (the wrap setting stays).
    void Clear();
    // Measures every line anew with `measure` (a new font); the wrap setting is lost.
    void Remeasure(WidthTable::Measure measure);
    // Makes the row counts of the lines in [first, last) exact.
    void Settle(std::size_t first, std::size_t last);

    // The end of the text: after the last character of the last line.
    TextPosition End() const noexcept { return m_text.End(); }
    // `position` brought into the text: a line past the last is the last line, an offset past
    // its line's end is that end, and one inside a double-byte character is its start.
    TextPosition Clamp(TextPosition position) const noexcept { return m_text.Clamp(position); }
    // The row `position` is shown in.
    std::uint64_t RowOf(TextPosition position);
    // The bytes of row `row` (< Rows().RowCount()).
    RowBounds SpanOfRow(std::uint64_t row);
    // The row `position` is shown in, as its bytes.
    RowBounds SpanOf(TextPosition position);
    // The x of `offset` in line `line`, from the row that starts at `first`.
    double XOf(std::size_t line, std::size_t first, std::size_t offset);
    // The offset in row `row` nearest to `x`: before the character whose left half `x` falls in.
    // The end of a row that is not its line's last is the start of the next row, so the offset
    // stays before such a row's last character.
    std::size_t OffsetAtX(const RowBounds &row, double x);

private:
    void Changed(const LineChange &change);

    EditLayer m_text;
    WidthTable m_widths;
    RowMap m_rows;
    std::function<void()> m_rowsChanged;
    ChangeListener m_changed;
    bool m_clearing = false; // the rows are mapped afresh after the text was cleared
};

} // namespace tresvane::text
