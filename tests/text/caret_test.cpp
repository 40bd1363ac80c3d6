// The caret's moves by the keyboard over a wrapped text, as a table of moves, and by word over
// runs of blanks.

#include "support/narrow.h"
#include "text/caret.h"
#include "text/line_store.h"
#include "text/row_layout.h"
#include "two_columns.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tresvane::testing {
namespace {

using text::CaretMove;
using text::Selection;
using text::TextPosition;

std::string Describe(const Selection &selection)
{
    std::ostringstream out;
    out << selection.anchor.line << ":" << selection.anchor.offset << " to "
        << selection.cursor.line << ":" << selection.cursor.offset;
    return out.str();
}

// Five lines in a font of 6-pixel Latin columns, wrapped at 60 pixels (ten columns): row 0 is
// line 0, rows 1 and 2 line 1 ("second " and "line"), rows 3 and 4 line 2 ("├─文件 " and "name"),
// row 5 the empty line 3, rows 6 and 7 line 4 ("abcd efgh " and "ijkl", typed into the last line).
class CaretTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *line : {"first line", "second line", "├─文件 name", ""})
            m_store.Append(platform::ToAnsi(line));
        m_layout.Catch();
        // The last line typed after the listing's last line break: the text ends with it.
        const std::string last = AnsiBytes("abcd efgh ijkl");
        ASSERT_TRUE(m_layout.Text().Replace({4, 0}, {4, 0}, platform::NarrowView(last),
                                            text::EditKind::Typing, {}));
        m_layout.Rows().SetWrap(true, 60);
    }

    text::LineStore m_store;
    text::RowLayout m_layout {m_store, TwoColumns};
};

TEST_F(CaretTest, MovesByCharacterWordRowPageLineAndText)
{
    const std::size_t n = AnsiBytes("├─文件 ").size(); // 9: "name" starts here
    struct Case
    {
        Selection from;
        CaretMove move;
        bool extend;
        double goalX;
        Selection to;
        double goalAfter;
    };
    const auto at = [](std::size_t line, std::size_t offset) {
        return Selection {{line, offset}, {line, offset}};
    };
    const Case cases[] = {
            // By character, over double-byte characters and line ends; the text's ends hold.
            {at(0, 2), CaretMove::NextChar, false, -1, at(0, 3), -1},
            {at(0, 10), CaretMove::NextChar, false, -1, at(1, 0), -1},
            {at(4, 14), CaretMove::NextChar, false, -1, at(4, 14), -1},
            {at(2, 4), CaretMove::NextChar, false, -1, at(2, 6), -1},
            {at(2, 6), CaretMove::PreviousChar, false, -1, at(2, 4), -1},
            {at(1, 0), CaretMove::PreviousChar, false, -1, at(0, 10), -1},
            {at(0, 0), CaretMove::PreviousChar, false, -1, at(0, 0), -1},
            // Without extending, a selection collapses to its end or start, on its own line.
            {{{0, 2}, {0, 6}}, CaretMove::NextChar, false, -1, at(0, 6), -1},
            {{{0, 6}, {0, 2}}, CaretMove::NextChar, false, -1, at(0, 6), -1},
            {{{1, 3}, {0, 2}}, CaretMove::NextChar, false, -1, at(1, 3), -1},
            {{{0, 0}, {0, 10}}, CaretMove::NextChar, false, -1, at(0, 10), -1},
            {{{0, 2}, {0, 6}}, CaretMove::PreviousChar, false, -1, at(0, 2), -1},
            {{{0, 6}, {0, 2}}, CaretMove::PreviousChar, false, -1, at(0, 2), -1},
            {{{0, 2}, {1, 3}}, CaretMove::PreviousChar, false, -1, at(0, 2), -1},
            {{{1, 0}, {1, 5}}, CaretMove::PreviousChar, false, -1, at(1, 0), -1},
            // Extending moves the caret only, and a selection grows.
            {{{0, 2}, {0, 6}}, CaretMove::NextChar, true, -1, {{0, 2}, {0, 7}}, -1},
            {at(0, 3), CaretMove::PreviousChar, true, -1, {{0, 3}, {0, 2}}, -1},
            // By word: to the next word's start past the blanks, or back to a word's start.
            {at(1, 0), CaretMove::NextWord, false, -1, at(1, 7), -1},
            {at(1, 7), CaretMove::NextWord, false, -1, at(1, 11), -1},
            {at(1, 11), CaretMove::NextWord, false, -1, at(2, 0), -1},
            {at(2, 0), CaretMove::NextWord, false, -1, at(2, 2), -1}, // a mark is a word
            {at(2, 4), CaretMove::NextWord, false, -1, at(2, n), -1},
            {at(2, 13), CaretMove::PreviousWord, false, -1, at(2, n), -1},
            {at(2, n), CaretMove::PreviousWord, false, -1, at(2, 4), -1},
            {at(1, 0), CaretMove::PreviousWord, false, -1, at(0, 10), -1},
            {at(0, 0), CaretMove::PreviousWord, false, -1, at(0, 0), -1},
            // By row: the caret keeps its x (the goal) through rows of other widths.
            {at(0, 3), CaretMove::NextRow, false, -1, at(1, 3), 18},
            {at(1, 3), CaretMove::NextRow, false, 18, at(1, 10), 18},
            {at(1, 10), CaretMove::NextRow, false, 18, at(2, 4), 18}, // "├─" is 24 wide
            {at(2, 4), CaretMove::PreviousRow, false, 18, at(1, 10), 18},
            {at(0, 3), CaretMove::PreviousRow, false, -1, at(0, 3), 18},
            {at(4, 12), CaretMove::NextRow, false, -1, at(4, 12), 12}, // the last row
            {at(1, 5), CaretMove::NextRow, false, -1, at(1, 11), 30}, // past a short last row
            // Past the end of a row that is not its line's last: before its last character.
            {at(0, 9), CaretMove::NextRow, false, -1, at(1, 6), 54},
            {at(0, 3), CaretMove::NextRow, true, -1, {{0, 3}, {1, 3}}, 18},
            // By page (three rows here).
            {at(0, 0), CaretMove::NextPage, false, -1, at(2, 0), 0},
            {at(4, 0), CaretMove::PreviousPage, false, -1, at(2, 0), 0},
            {at(4, 1), CaretMove::NextPage, false, -1, at(4, 11), 6},
            // Home and End go to the ends of the row, Ctrl+Home and Ctrl+End to those of the
            // text; every move but up and down forgets the goal.
            {at(1, 9), CaretMove::StartOfRow, false, 18, at(1, 7), -1},
            {at(1, 2), CaretMove::EndOfRow, false, -1, at(1, 6), -1},
            {at(1, 8), CaretMove::EndOfRow, false, -1, at(1, 11), -1},
            {at(3, 0), CaretMove::EndOfRow, false, -1, at(3, 0), -1},
            {at(1, 9), CaretMove::StartOfLine, false, -1, at(1, 0), -1},
            {at(1, 2), CaretMove::EndOfLine, false, -1, at(1, 11), -1},
            {at(2, 5), CaretMove::StartOfText, true, -1, {{2, 5}, {0, 0}}, -1},
            {at(2, 5), CaretMove::EndOfText, false, 18, at(4, 14), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Describe(c.from) + " by move " + std::to_string(static_cast<int>(c.move))
                     + (c.extend ? " extending" : ""));
        const text::CaretStep step
                = text::MoveCaret(m_layout, c.from, c.move, c.extend, c.goalX, 3);
        EXPECT_EQ(step.selection.anchor, c.to.anchor);
        EXPECT_EQ(step.selection.cursor, c.to.cursor);
        EXPECT_EQ(step.goalX, c.goalAfter);
    }
}

TEST(CaretWordTest, ByWordPassesOverRunsOfBlanks)
{
    // Unwrapped lines whose words lie apart by one blank and by runs of blanks.
    text::LineStore store;
    for (const char *line : {"ab  cd", "  lead", "x   文件   y", "one two   "})
        store.Append(platform::ToAnsi(line));
    text::RowLayout layout(store, TwoColumns);
    layout.Catch();
    const std::size_t file = AnsiBytes("x   ").size(); // 4: 文件 starts here
    const std::size_t y = AnsiBytes("x   文件   ").size();
    struct Case
    {
        TextPosition from;
        CaretMove move;
        TextPosition to;
    };
    const Case cases[] = {
            {{0, 4}, CaretMove::PreviousWord, {0, 0}},
            {{0, 3}, CaretMove::PreviousWord, {0, 0}}, // from within the blanks
            {{0, 6}, CaretMove::PreviousWord, {0, 4}},
            {{1, 2}, CaretMove::PreviousWord, {1, 0}}, // blanks only before it
            {{2, y}, CaretMove::PreviousWord, {2, file}},
            {{2, file}, CaretMove::PreviousWord, {2, 0}},
            {{3, 10}, CaretMove::PreviousWord, {3, 4}},
            {{0, 0}, CaretMove::NextWord, {0, 4}},
            {{2, 0}, CaretMove::NextWord, {2, file}},
            {{2, file}, CaretMove::NextWord, {2, y}},
            {{3, 4}, CaretMove::NextWord, {3, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Describe({c.from, c.from}) + " by move "
                     + std::to_string(static_cast<int>(c.move)));
        const text::CaretStep step
                = text::MoveCaret(layout, {c.from, c.from}, c.move, false, -1, 3);
        EXPECT_EQ(step.selection.cursor, c.to);
        EXPECT_TRUE(step.selection.Empty());
    }
}

TEST(CaretEmptyTextTest, EveryMoveStaysAtTheStart)
{
    text::LineStore store;
    text::RowLayout layout(store, TwoColumns);
    for (int move = 0; move <= static_cast<int>(CaretMove::EndOfText); ++move) {
        SCOPED_TRACE(move);
        const text::CaretStep step
                = text::MoveCaret(layout, {}, static_cast<CaretMove>(move), false, -1, 3);
        EXPECT_EQ(step.selection.cursor, (TextPosition {}));
        EXPECT_TRUE(step.selection.Empty());
    }
}

} // namespace
} // namespace tresvane::testing
