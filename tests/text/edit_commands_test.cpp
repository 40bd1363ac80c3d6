// The view's edit commands over the edit layer: what each does to the text and the selection,
// what undo and redo give back after it, the runs that make one undo step, and edits refused
// for the capacity.

#include "support/narrow.h"
#include "text/edit_commands.h"
#include "text/edit_layer.h"
#include "text/line_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using text::EditLayer;
using text::EditOutcome;
using text::EditResult;
using text::Selection;
using text::TextPosition;
using Lines = std::vector<std::string>;

// A listing of `lines` as the walk made it, and the text as the layer shows it.
class Text
{
public:
    // Puts the lines in the store and hands them to the layer with one Catch. Each store line ends
    // in a break, so the text shown has an empty line after them: {"ab", "cd"} is shown as {"ab",
    // "cd", ""}. That is why the expected texts end in "" wherever the final break is still there.
    explicit Text(const Lines &lines)
    {
        for (const std::string &line : lines)
            m_store.Append(Narrow(line));
        m_layer.Catch();
    }
    EditLayer &Layer() { return m_layer; }
    // Copies the bytes of every line into strings of its own, so a result taken before a command
    // can still be compared once the command has changed the text.
    Lines Shown() const
    {
        Lines lines;
        for (std::size_t i = 0; i < m_layer.LineCount(); ++i)
            lines.emplace_back(m_layer.Line(i).Bytes());
        return lines;
    }

private:
    // Must stay above the layer, which is built on this store: members are constructed in the
    // order of their declaration and destroyed in reverse.
    text::LineStore m_store;
    EditLayer m_layer {m_store};
};

// An empty selection, with anchor and cursor at the same place. Offsets count bytes within the
// line, so a double-byte character moves the place by two.
Selection Caret(std::size_t line, std::size_t offset)
{
    return {{line, offset}, {line, offset}};
}

// The anchor comes first and the cursor may lie before it. Some cases select backwards, such as
// {0, 4} to {0, 1}, since a command has to take either direction.
Selection Span(TextPosition anchor, TextPosition cursor)
{
    return {anchor, cursor};
}

using Command = std::function<EditResult(EditLayer &, const Selection &)>;

// Binds the text by value, because the command is kept in a table of cases and runs after the
// argument has gone.
Command Typed(const std::string &text)
{
    return [text](EditLayer &layer, const Selection &selection) {
        return text::TypeText(layer, selection, Narrow(text));
    };
}

Command Pasted(const std::string &text)
{
    return [text](EditLayer &layer, const Selection &selection) {
        return text::Paste(layer, selection, Narrow(text));
    };
}

// Takes the place of the drop apart from the selection: the text goes in at `at`, and the
// selection passed at the call is not replaced by it.
Command Dropped(TextPosition at, const std::string &text)
{
    return [at, text](EditLayer &layer, const Selection &selection) {
        return text::Drop(layer, selection, at, Narrow(text));
    };
}

// The characters in code page bytes; the tests need a code page that gives each of them two. Some
// cases use size(), others write the sum out: Caret(0, 7) after "ab " and both characters is 3 + 2
// + 2.
const std::string kZhong = AnsiBytes("中");
const std::string kWen = AnsiBytes("文");

// Runs each row on a text of its own: the command, then undo, then redo, with the selection and
// the text compared after each.
TEST(EditCommandsTest, EachCommandChangesTheTextAndUndoAndRedoGiveItsSelectionsBack)
{
    struct Case
    {
        const char *what;
        Lines lines;
        Selection selection;
        Command command;
        EditOutcome outcome;
        Lines after; // with Changed; otherwise the text stays as it was
        Selection selected; // the selection after the command
        // The selection undo gives back, when it is not the one before the command.
        std::optional<Selection> undone = std::nullopt;
    };
    const TextPosition afterZhong {0, 1 + kZhong.size()};
    // The offsets can be followed by hand. Ctrl+Backspace at 9 in "foo bar  baz" goes back over
    // two blanks and "bar" to 4, leaving "foo baz". The paste "1\r\n2\n3\r4" holds three breaks,
    // one of each kind, so "ab" becomes four lines and the caret ends after "4", at {3, 1}. A drop
    // at {1, 9} on the one-character line "d" goes in at its end, {1, 1}. Only the drops set
    // `undone`: they leave the dropped text selected, and undo gives a caret at the place where it
    // went in.
    const Case cases[] = {
            {"typing over a selection",
             {"abcdef"},
             Span({0, 4}, {0, 1}),
             Typed("X"),
             EditOutcome::Changed,
             {"aXef", ""},
             Caret(0, 2)},
            {"typing a double-byte character",
             {"ab"},
             Caret(0, 1),
             Typed(kZhong),
             EditOutcome::Changed,
             {"a" + kZhong + "b", ""},
             Caret(0, 1 + kZhong.size())},
            {"an input method's string over lines",
             {"ab", "cd"},
             Span({0, 1}, {1, 1}),
             Typed(kZhong + kWen),
             EditOutcome::Changed,
             {"a" + kZhong + kWen + "d", ""},
             Caret(0, 1 + kZhong.size() + kWen.size())},
            {"nothing typed",
             {"ab"},
             Span({0, 0}, {0, 1}),
             Typed(""),
             EditOutcome::Nothing,
             {},
             Span({0, 0}, {0, 1})},
            {"Enter",
             {"ab"},
             Caret(0, 1),
             text::NewLine,
             EditOutcome::Changed,
             {"a", "b", ""},
             Caret(1, 0)},
            {"Enter over a selection",
             {"abc"},
             Span({0, 1}, {0, 2}),
             text::NewLine,
             EditOutcome::Changed,
             {"a", "c", ""},
             Caret(1, 0)},
            {"Backspace over a double-byte character",
             {"a" + kZhong + "b"},
             {afterZhong, afterZhong},
             text::Backspace,
             EditOutcome::Changed,
             {"ab", ""},
             Caret(0, 1)},
            {"Backspace over a line break",
             {"ab", "cd"},
             Caret(1, 0),
             text::Backspace,
             EditOutcome::Changed,
             {"abcd", ""},
             Caret(0, 2)},
            {"Backspace on the empty last line",
             {"ab"},
             Caret(1, 0),
             text::Backspace,
             EditOutcome::Changed,
             {"ab"},
             Caret(0, 2)},
            {"Backspace at the start of the text",
             {"ab"},
             Caret(0, 0),
             text::Backspace,
             EditOutcome::Nothing,
             {},
             Caret(0, 0)},
            {"Backspace over a selection",
             {"ab", "cd"},
             Span({1, 1}, {0, 1}),
             text::Backspace,
             EditOutcome::Changed,
             {"ad", ""},
             Caret(0, 1)},
            {"Delete before a double-byte character",
             {kZhong + kWen},
             Caret(0, 0),
             text::Delete,
             EditOutcome::Changed,
             {kWen, ""},
             Caret(0, 0)},
            {"Delete at the end of a line",
             {"ab", "cd"},
             Caret(0, 2),
             text::Delete,
             EditOutcome::Changed,
             {"abcd", ""},
             Caret(0, 2)},
            {"Delete at the end of the text",
             {"ab"},
             Caret(1, 0),
             text::Delete,
             EditOutcome::Nothing,
             {},
             Caret(1, 0)},
            {"Delete over a selection",
             {"abcd"},
             Span({0, 1}, {0, 3}),
             text::Delete,
             EditOutcome::Changed,
             {"ad", ""},
             Caret(0, 1)},
            {"Ctrl+Backspace in a word",
             {"foo bar"},
             Caret(0, 6),
             text::DeleteWordBefore,
             EditOutcome::Changed,
             {"foo r", ""},
             Caret(0, 4)},
            {"Ctrl+Backspace past blanks",
             {"foo bar  baz"},
             Caret(0, 9),
             text::DeleteWordBefore,
             EditOutcome::Changed,
             {"foo baz", ""},
             Caret(0, 4)},
            {"Ctrl+Backspace over Chinese words",
             {"ab " + kZhong + kWen},
             Caret(0, 7),
             text::DeleteWordBefore,
             EditOutcome::Changed,
             {"ab ", ""},
             Caret(0, 3)},
            {"Ctrl+Backspace at the start of a line",
             {"ab", "cd"},
             Caret(1, 0),
             text::DeleteWordBefore,
             EditOutcome::Changed,
             {"abcd", ""},
             Caret(0, 2)},
            {"Ctrl+Backspace at the start of the text",
             {"ab"},
             Caret(0, 0),
             text::DeleteWordBefore,
             EditOutcome::Nothing,
             {},
             Caret(0, 0)},
            {"Ctrl+Backspace over a selection",
             {"foo bar"},
             Span({0, 5}, {0, 6}),
             text::DeleteWordBefore,
             EditOutcome::Changed,
             {"foo br", ""},
             Caret(0, 5)},
            {"Ctrl+Delete to the next word",
             {"foo  bar"},
             Caret(0, 1),
             text::DeleteWordAfter,
             EditOutcome::Changed,
             {"fbar", ""},
             Caret(0, 1)},
            {"Ctrl+Delete at the end of a line",
             {"ab", "cd"},
             Caret(0, 2),
             text::DeleteWordAfter,
             EditOutcome::Changed,
             {"abcd", ""},
             Caret(0, 2)},
            {"Ctrl+Delete at the end of the text",
             {"ab"},
             Caret(1, 0),
             text::DeleteWordAfter,
             EditOutcome::Nothing,
             {},
             Caret(1, 0)},
            {"Ctrl+Delete over a selection",
             {"foo bar"},
             Span({0, 6}, {0, 1}),
             text::DeleteWordAfter,
             EditOutcome::Changed,
             {"fr", ""},
             Caret(0, 1)},
            {"paste with mixed line ends",
             {"ab"},
             Caret(0, 1),
             Pasted("1\r\n2\n3\r4"),
             EditOutcome::Changed,
             {"a1", "2", "3", "4b", ""},
             Caret(3, 1)},
            {"paste of control characters",
             {"ab"},
             Caret(0, 1),
             Pasted(std::string("\0\t\x1F", 3)),
             EditOutcome::Changed,
             {std::string("a\0\t\x1F", 4) + "b", ""},
             Caret(0, 4)},
            {"paste over lines",
             {"ab", "cd", "ef"},
             Span({2, 1}, {0, 1}),
             Pasted("X\n"),
             EditOutcome::Changed,
             {"aX", "f", ""},
             Caret(1, 0)},
            {"paste of nothing",
             {"ab"},
             Span({0, 0}, {0, 2}),
             Pasted(""),
             EditOutcome::Nothing,
             {},
             Span({0, 0}, {0, 2})},
            {"the selection removed",
             {"ab", "cd"},
             Span({0, 1}, {1, 0}),
             text::RemoveSelection,
             EditOutcome::Changed,
             {"acd", ""},
             Caret(0, 1)},
            {"no selection to remove",
             {"ab"},
             Caret(0, 1),
             text::RemoveSelection,
             EditOutcome::Nothing,
             {},
             Caret(0, 1)},
            {"a drop away from the selection",
             {"abc", "def"},
             Span({0, 0}, {0, 2}),
             Dropped({1, 1}, "XY"),
             EditOutcome::Changed,
             {"abc", "dXYef", ""},
             Span({1, 1}, {1, 3}),
             Caret(1, 1)},
            {"a drop of lines",
             {"abc"},
             Caret(0, 0),
             Dropped({0, 2}, "1\r\n2"),
             EditOutcome::Changed,
             {"ab1", "2c", ""},
             Span({0, 2}, {1, 1}),
             Caret(0, 2)},
            {"a drop past the end of a line",
             {"abc", "d"},
             Caret(0, 0),
             Dropped({1, 9}, "!"),
             EditOutcome::Changed,
             {"abc", "d!", ""},
             Span({1, 1}, {1, 2}),
             Caret(1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Text text(c.lines);
        const Lines before = text.Shown();
        const EditResult result = c.command(text.Layer(), c.selection);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.selection, c.selected);
        if (c.outcome != EditOutcome::Changed) {
            EXPECT_EQ(text.Shown(), before);
            // The text is new, so a step here could only come from this command: one that does
            // nothing must not leave an empty undo step behind.
            EXPECT_FALSE(text.Layer().CanUndo());
            continue;
        }
        EXPECT_EQ(text.Shown(), c.after);
        EXPECT_TRUE(text.Layer().Modified());
        const EditResult undone = text::Undo(text.Layer(), result.selection);
        EXPECT_EQ(undone, (EditResult {EditOutcome::Changed, c.undone.value_or(c.selection)}));
        EXPECT_EQ(text.Shown(), before);
        // The command made one step, so a single undo has to bring back the text and clear the
        // modified flag as well.
        EXPECT_FALSE(text.Layer().Modified());
        // Redo gives a caret at the command's cursor, not the selection the command left. The two
        // differ only for the drops: "XY" is left selected from {1, 1} to {1, 3}, and redo gives
        // {1, 3}.
        const Selection caret {result.selection.cursor, result.selection.cursor};
        EXPECT_EQ(text::Redo(text.Layer(), undone.selection),
                  (EditResult {EditOutcome::Changed, caret}));
        EXPECT_EQ(text.Shown(), c.after);
    }
}

// Builds five steps on "listing" and takes them back and forth one at a time: the typed run, the
// deletions, "x", Enter and "y".
TEST(EditCommandsTest, RunsOfTypingAndOfDeletingAtTheCaretAreOneStepUntilTheCaretMoves)
{
    Text text({"listing"});
    EditLayer &layer = text.Layer();
    Selection selection = Caret(0, 7);
    // Three calls but one step: each inserts at the caret the last one left, with nothing
    // selected.
    for (const std::string &typed : Lines {" a", "b", kZhong}) // keys and an input method's string
        selection = text::TypeText(layer, selection, Narrow(typed)).selection;
    EXPECT_EQ(text.Shown(), (Lines {"listing ab" + kZhong, ""}));
    // Backspace takes the double-byte character, then the word deletion takes "ab", back to offset
    // 8. Both delete backwards from the caret, so they share one step.
    selection = text::Backspace(layer, selection).selection;
    selection = text::DeleteWordBefore(layer, selection).selection;
    EXPECT_EQ(text.Shown(), (Lines {"listing ", ""}));
    text::EndStep(layer); // a click at the same place
    selection = text::TypeText(layer, selection, Narrow("x")).selection;
    // Enter is a step of its own and splits the typing around it, so "x" and "y" are undone
    // separately.
    selection = text::NewLine(layer, selection).selection;
    selection = text::TypeText(layer, selection, Narrow("y")).selection;
    EXPECT_EQ(text.Shown(), (Lines {"listing x", "y", ""}));

    // Each undo returns the selection from before the first edit of its step, not the one passed
    // in.
    EXPECT_EQ(text::Undo(layer, selection).selection, Caret(1, 0)); // "y"
    EXPECT_EQ(text::Undo(layer, selection).selection, Caret(0, 9)); // Enter
    EXPECT_EQ(text::Undo(layer, selection).selection, Caret(0, 8)); // "x", after the click
    EXPECT_EQ(text.Shown(), (Lines {"listing ", ""}));
    // "listing ab" is 10 bytes and the character follows, so the typed run ended at 12 and the
    // deletions began there.
    const TextPosition typedEnd {0, 10 + kZhong.size()};
    EXPECT_EQ(text::Undo(layer, selection).selection,
              (Selection {typedEnd, typedEnd})); // both Backspaces
    EXPECT_EQ(text.Shown(), (Lines {"listing ab" + kZhong, ""}));
    EXPECT_EQ(text::Undo(layer, selection).selection, Caret(0, 7)); // the typed run
    EXPECT_EQ(text.Shown(), (Lines {"listing", ""}));
    // With the history used up, Undo changes nothing and returns the selection it was given.
    EXPECT_EQ(text::Undo(layer, Caret(0, 3)), (EditResult {EditOutcome::Nothing, Caret(0, 3)}));
    EXPECT_FALSE(layer.Modified());

    // Redo returns the caret from after the last edit of the step, whatever is passed in: typedEnd
    // for the typed run, then 8 for the two deletions.
    EXPECT_EQ(text::Redo(layer, Caret(0, 0)).selection, (Selection {typedEnd, typedEnd}));
    EXPECT_EQ(text::Redo(layer, Caret(0, 0)).selection, Caret(0, 8));
    text::Redo(layer, Caret(0, 0));
    text::Redo(layer, Caret(0, 0));
    text::Redo(layer, Caret(0, 0));
    EXPECT_EQ(text.Shown(), (Lines {"listing x", "y", ""}));
    EXPECT_EQ(text::Redo(layer, Caret(1, 1)), (EditResult {EditOutcome::Nothing, Caret(1, 1)}));
}

TEST(EditCommandsTest, AnEditPastTheCapacityIsRefusedAndLeavesTheTextAndTheSelection)
{
    Text text({"abc", "def"});
    EditLayer &layer = text.Layer();
    const Selection selection = Span({0, 1}, {0, 2});
    ASSERT_EQ(text::TypeText(layer, selection, Narrow("Z")).outcome, EditOutcome::Changed);
    // "aZc\ndef\n" has a length of 8, each line break counting one, so no room is left and one
    // more byte is too many.
    layer.SetCapacity(layer.Length());
    const Lines full = text.Shown();

    // Every row would make the text longer: a key and Enter by one, the paste by putting two bytes
    // in place of one, the drop by two.
    const struct
    {
        const char *what;
        Command command;
        Selection selection;
    } refused[] = {
            {"a key", Typed("x"), Caret(1, 1)},
            {"Enter", text::NewLine, Caret(1, 1)},
            {"a paste over a shorter selection", Pasted("12"), Span({0, 0}, {0, 1})},
            {"a drop", Dropped({0, 0}, "12"), Caret(1, 1)},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        // The selection comes back as it was passed in, for the drop too, where a successful one
        // would have selected the dropped text. The rows share one layer, as a refused edit has to
        // leave nothing behind for the next.
        EXPECT_EQ(r.command(layer, r.selection), (EditResult {EditOutcome::Refused, r.selection}));
        EXPECT_EQ(text.Shown(), full);
    }
    // An edit that leaves the text no longer still goes in.
    EXPECT_EQ(text::TypeText(layer, Span({1, 0}, {1, 1}), Narrow("Q")).outcome,
              EditOutcome::Changed);
    // "Q" in place of "d" keeps the length at 8; the capacity limits growth only.
    EXPECT_EQ(text.Shown(), (Lines {"aZc", "Qef", ""}));

    // An undo that would make the text longer than the capacity is refused too.
    const Selection shortened = text::Delete(layer, Caret(1, 0)).selection;
    // Deleting "Q" leaves a length of 7, which becomes the capacity, and the undo would need 8.
    layer.SetCapacity(layer.Length());
    EXPECT_EQ(text::Undo(layer, shortened), (EditResult {EditOutcome::Refused, shortened}));
    EXPECT_EQ(text.Shown(), (Lines {"aZc", "ef", ""}));
    // The refused undo kept its step, so the same undo goes through once the limit is lifted.
    layer.SetCapacity(EditLayer::kNoCapacity);
    EXPECT_EQ(text::Undo(layer, shortened).outcome, EditOutcome::Changed);
    EXPECT_EQ(text.Shown(), (Lines {"aZc", "Qef", ""}));
}

// Checks the two functions within one line, where they stop at its ends; the step over a line
// break is covered by the command cases above.
TEST(EditCommandsTest, WordStartsFollowTheCaretsWordRule)
{
    // "ab  中文.cd": a word, two blanks, a Chinese word, a character of its own, a word.
    const std::string line = "ab  " + kZhong + kWen + ".cd";
    // The words start at 0, 4, 8 and 9, and the line ends at 11. From 3, between the blanks, the
    // previous start is 0 and the next is 4; from 10, inside "cd", the results are 9 and 11, the
    // end of the line. Offsets 5 and 7 are left out because they fall inside the double-byte
    // characters.
    const struct
    {
        std::size_t offset;
        std::size_t previous;
        std::size_t next;
    } cases[] = {
            {0, 0, 4}, {1, 0, 4}, {2, 0, 4},  {3, 0, 4},   {4, 0, 8},
            {6, 4, 8}, {8, 4, 9}, {9, 8, 11}, {10, 9, 11}, {11, 9, 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(text::PreviousWordStart(line, c.offset), c.previous);
        EXPECT_EQ(text::NextWordStart(line, c.offset), c.next);
    }
}

} // namespace
} // namespace tresvane::testing
