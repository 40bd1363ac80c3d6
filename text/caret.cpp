// The caret's moves by the keyboard over the row layout, and the selection after each.

#include "text/caret.h"

#include "text/edit_layer.h"
#include "text/narrow_text.h"
#include "text/row_layout.h"

#include <algorithm>
#include <string_view>

namespace tresvane::text {
namespace {

// The place `rows` rows below (above when negative) `from`, as near to `x` as the row allows.
TextPosition Vertical(RowLayout &layout, TextPosition from, std::int64_t rows, double x)
{
    const std::uint64_t row = layout.RowOf(from);
    const auto last = static_cast<std::int64_t>(layout.Rows().RowCount() - 1);
    // Worked out signed, so that going up 5 rows from row 2 gives -3 and is held at row 0 instead
    // of wrapping round to a huge row number.
    const auto target = static_cast<std::uint64_t>(
            std::clamp(static_cast<std::int64_t>(row) + rows, std::int64_t {0}, last));
    const RowBounds span = layout.SpanOfRow(target);
    return {span.line, layout.OffsetAtX(span, x)};
}

} // namespace

CaretStep MoveCaret(RowLayout &layout, const Selection &selection, CaretMove move, bool extend,
                    double goalX, std::int64_t pageRows)
{
    const EditLayer &text = layout.Text();
    TextPosition to = text.Clamp(selection.cursor);
    const std::string_view line = text.Line(to.line).Bytes();
    const auto lineLength = [&](std::size_t index) { return text.Line(index).Size(); };
    // Stays negative for every move but those by row or page, which makes the next of those
    // measure the caret's x afresh.
    double goal = -1;
    switch (move) {
    case CaretMove::NextChar:
        if (!extend && !selection.Empty())
            to = selection.End();
        else if (to.offset < line.size())
            to.offset = NextBoundary(line, to.offset);
        else if (to.line + 1 < text.LineCount())
            to = {to.line + 1, 0};
        break;
    case CaretMove::PreviousChar:
        if (!extend && !selection.Empty())
            to = selection.Start();
        else if (to.offset > 0)
            to.offset = PreviousBoundary(line, to.offset);
        else if (to.line > 0)
            to = {to.line - 1, lineLength(to.line - 1)};
        break;
    case CaretMove::NextWord:
        if (to.offset >= line.size()) {
            if (to.line + 1 < text.LineCount())
                to = {to.line + 1, 0};
        } else {
            // In "ab  cd" from offset 1 the word ends at 2, and passing both blanks gives 4. A
            // blank is a single byte, so a plain increment keeps to character boundaries.
            to.offset = WordAt(line, to.offset).second;
            while (to.offset < line.size() && line[to.offset] == ' ')
                ++to.offset;
        }
        break;
    case CaretMove::PreviousWord:
        if (to.offset == 0) {
            if (to.line > 0)
                to = {to.line - 1, lineLength(to.line - 1)};
        } else {
            // Steps back first, since at the start of a word WordAt would give that same word. In
            // "ab  cd" from 4 it goes to 3, past the blanks to 1, and the word there starts at 0.
            std::size_t at = PreviousBoundary(line, to.offset);
            while (at > 0 && line[at] == ' ')
                at = PreviousBoundary(line, at);
            to.offset = WordAt(line, at).first;
        }
        break;
    case CaretMove::NextRow:
    case CaretMove::PreviousRow:
    case CaretMove::NextPage:
    case CaretMove::PreviousPage: {
        const bool page = move == CaretMove::NextPage || move == CaretMove::PreviousPage;
        const bool down = move == CaretMove::NextRow || move == CaretMove::NextPage;
        const std::int64_t rows = page ? pageRows : 1;
        // A goal passed in wins over the caret's own x, so a short row on the way does not lose
        // the column: the goal is handed back unchanged, wherever the caret lands.
        goal = goalX >= 0 ? goalX : layout.XOf(to.line, layout.SpanOf(to).first, to.offset);
        to = Vertical(layout, to, down ? rows : -rows, goal);
        break;
    }
    case CaretMove::StartOfRow:
    case CaretMove::EndOfRow: {
        const RowBounds span = layout.SpanOf(to);
        // Where a line wraps, the end of a row is also the offset at which the next row starts, so
        // the caret stops one character earlier to stay in this row. With one-byte characters, a
        // row over [0, 10) of a 25-byte line gives 9, while the last row, [20, 25), gives 25.
        to.offset = move == CaretMove::StartOfRow
                            ? span.first
                            : (span.last < line.size() ? PreviousBoundary(line, span.last)
                                                       : span.last);
        break;
    }
    case CaretMove::StartOfLine:
        to.offset = 0;
        break;
    case CaretMove::EndOfLine:
        to.offset = line.size();
        break;
    case CaretMove::StartOfText:
        to = {};
        break;
    case CaretMove::EndOfText:
        to = layout.End();
        break;
    }
    // When extending, the anchor stays just as it was passed in; only the cursor went through
    // Clamp.
    Selection moved = selection;
    moved.cursor = to;
    if (!extend)
        moved.anchor = to;
    return {moved, goal};
}

} // namespace tresvane::text
