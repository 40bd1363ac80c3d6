// The edit layer's own rules, case by case: undo steps as editors group them, the modified
// flag, the final line break and the lines of a file of the text, the walk's lines after an edited
// end, the capacity, the change notices, and places that are not in the text.

#include "support/narrow.h"
#include "text/edit_layer.h"
#include "text/line_store.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tresvane::testing {
namespace {

using text::EditKind;
using text::EditLayer;
using text::LineChange;
using text::Selection;
using text::TextPosition;

class EditLayerTest : public ::testing::Test
{
protected:
    void Walk(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines)
            m_store.Append(Narrow(line));
        m_layer.Catch();
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < m_layer.LineCount(); ++i)
            lines.emplace_back(m_layer.Line(i).Bytes());
        return lines;
    }
    // A key at the caret, as the view sends it.
    void Type(const std::string &text, EditKind kind = EditKind::Typing)
    {
        const std::optional<TextPosition> caret
                = m_layer.Replace(m_caret, m_caret, Narrow(text), kind, {m_caret, m_caret});
        ASSERT_TRUE(caret);
        m_caret = *caret;
    }
    void Backspace()
    {
        const TextPosition from = m_layer.Before(m_caret);
        m_caret = *m_layer.Replace(from, m_caret, {}, EditKind::Backspace, {m_caret, m_caret});
    }
    void Delete()
    {
        const TextPosition to = m_layer.After(m_caret);
        m_caret = *m_layer.Replace(m_caret, to, {}, EditKind::Delete, {m_caret, m_caret});
    }
    void Listen()
    {
        m_layer.SetChangeListener([this](const LineChange &change) { m_told.push_back(change); });
    }

    text::LineStore m_store;
    EditLayer m_layer {m_store};
    TextPosition m_caret;
    std::vector<LineChange> m_told;
};

TEST_F(EditLayerTest, RunsOfKeysAreOneStepEachAndUndoGivesBackTheSelectionBefore)
{
    Walk({"/data", "|    |Sub"});
    m_caret = {0, 5};
    Type("/");
    Type("x");
    Type(AnsiBytes("中"));
    EXPECT_EQ(Lines()[0], "/data/x" + AnsiBytes("中"));
    Backspace(); // the double-byte character is one step back
    Backspace();
    EXPECT_EQ(Lines()[0], "/data/");
    Type("\n", EditKind::NewLine);
    Type("y");
    m_layer.EndStep(); // the caret went elsewhere and came back
    Type("z");
    m_caret = {2, 0};
    Delete();
    Delete();
    EXPECT_EQ(Lines(), (std::vector<std::string> {"/data/", "yz", "   |Sub", ""}));

    const Selection atStart {{2, 0}, {2, 0}};
    EXPECT_EQ(m_layer.Undo(), atStart); // both Deletes
    EXPECT_EQ(Lines()[2], "|    |Sub");
    EXPECT_EQ(m_layer.Undo(), (Selection {{1, 1}, {1, 1}})); // "z"
    EXPECT_EQ(m_layer.Undo(), (Selection {{1, 0}, {1, 0}})); // "y"
    EXPECT_EQ(m_layer.Undo(), (Selection {{0, 6}, {0, 6}})); // Enter
    const TextPosition afterChinese {0, 7 + AnsiBytes("中").size()};
    EXPECT_EQ(m_layer.Undo(), (Selection {afterChinese, afterChinese})); // both Backspaces
    EXPECT_EQ(Lines()[0], "/data/x" + AnsiBytes("中"));
    EXPECT_EQ(m_layer.Undo(), (Selection {{0, 5}, {0, 5}})); // the typed run
    EXPECT_EQ(Lines(), (std::vector<std::string> {"/data", "|    |Sub", ""}));
    EXPECT_FALSE(m_layer.CanUndo());
    EXPECT_FALSE(m_layer.Undo());

    // Redo gives the caret after each step again, and a new edit ends the redo.
    EXPECT_EQ(m_layer.Redo(), (Selection {afterChinese, afterChinese}));
    EXPECT_EQ(m_layer.Redo(), (Selection {{0, 6}, {0, 6}}));
    m_caret = {0, 0};
    Type("#");
    EXPECT_FALSE(m_layer.CanRedo());
    EXPECT_EQ(Lines(), (std::vector<std::string> {"#/data/", "|    |Sub", ""}));
}

TEST_F(EditLayerTest, APasteOrASelectionReplacedIsAStepOfItsOwn)
{
    Walk({"abc"});
    m_caret = {0, 3};
    Type("d");
    ASSERT_TRUE(m_layer.Replace({0, 4}, {0, 4}, Narrow("e\r\nf\rg\n"), EditKind::Paste, {}));
    m_caret = {3, 0};
    Type("h"); // typing after the paste is a step again
    EXPECT_EQ(Lines(), (std::vector<std::string> {"abcde", "f", "g", "h", ""}));
    // Typing over a selection, then on from there: one step.
    const Selection selected {{0, 1}, {0, 3}};
    m_caret = *m_layer.Replace({0, 3}, {0, 1}, Narrow("X"), EditKind::Typing, selected);
    Type("Y");
    EXPECT_EQ(Lines()[0], "aXYde");
    EXPECT_EQ(m_layer.Undo(), selected);
    EXPECT_EQ(Lines()[0], "abcde");
    m_layer.Undo();
    m_layer.Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string> {"abcd", ""}));
}

TEST_F(EditLayerTest, TheModifiedFlagFollowsTheSavedTextThroughUndoAndRedo)
{
    Walk({"one"});
    EXPECT_FALSE(m_layer.Modified());
    Walk({"two"}); // the walk's lines are no edit
    EXPECT_FALSE(m_layer.Modified());
    m_caret = {0, 3};
    Type("!");
    EXPECT_TRUE(m_layer.Modified());
    m_layer.Undo();
    EXPECT_FALSE(m_layer.Modified()); // back to the listing as the walk made it
    m_layer.Redo();
    EXPECT_TRUE(m_layer.Modified());
    m_layer.MarkSaved();
    EXPECT_FALSE(m_layer.Modified());
    Type("?"); // a new step after the save
    EXPECT_TRUE(m_layer.Modified());
    m_layer.Undo();
    EXPECT_FALSE(m_layer.Modified());
    m_layer.Undo();
    EXPECT_TRUE(m_layer.Modified()); // before the saved text
    m_caret = {1, 0};
    Type("x"); // the saved text cannot come back now
    EXPECT_TRUE(m_layer.Modified());
    m_layer.Undo();
    EXPECT_TRUE(m_layer.Modified());
    EXPECT_EQ(Lines(), (std::vector<std::string> {"one", "two", ""}));

    m_store.Clear();
    m_layer.Catch(); // Start: a new listing, nothing to undo
    EXPECT_FALSE(m_layer.Modified());
    EXPECT_FALSE(m_layer.CanUndo());
    EXPECT_EQ(Lines(), (std::vector<std::string> {""}));
}

TEST_F(EditLayerTest, TheFinalLineBreakGoesWithTheEmptyLastLine)
{
    EXPECT_FALSE(m_layer.FinalLineBreak()); // an empty text
    EXPECT_EQ(m_layer.Length(), 0u);
    Walk({"a", "b"});
    EXPECT_TRUE(m_layer.FinalLineBreak());
    EXPECT_EQ(m_layer.LineCount(), 3u);
    EXPECT_EQ(m_layer.Length(), 4u); // a, b and two line breaks
    EXPECT_EQ(m_layer.End(), (TextPosition {2, 0}));

    m_caret = m_layer.End();
    Backspace(); // on the empty last line
    EXPECT_FALSE(m_layer.FinalLineBreak());
    EXPECT_EQ(Lines(), (std::vector<std::string> {"a", "b"}));
    m_layer.Undo();
    m_caret = {1, 1};
    Delete(); // at the end of the line before it
    EXPECT_FALSE(m_layer.FinalLineBreak());
    m_layer.Undo();
    EXPECT_TRUE(m_layer.FinalLineBreak());

    // Typed into the last line, it has no break after it; the walk's lines come after it, each
    // as a line of its own, and the text ends with a break again.
    m_caret = m_layer.End();
    Type("xyz");
    EXPECT_FALSE(m_layer.FinalLineBreak());
    Walk({"c", "d"});
    EXPECT_EQ(Lines(), (std::vector<std::string> {"a", "b", "xyz", "c", "d", ""}));
    EXPECT_TRUE(m_layer.FinalLineBreak());
    // Undo takes the typing back and leaves the walk's lines at the end.
    m_layer.Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string> {"a", "b", "c", "d", ""}));
    m_layer.Redo();
    EXPECT_EQ(Lines(), (std::vector<std::string> {"a", "b", "xyz", "c", "d", ""}));
}

TEST_F(EditLayerTest, AFileOfTheTextEndsWithItsLastLineOnlyWhenTheUserTypedIntoIt)
{
    using FileLines = std::vector<std::pair<std::string, bool>>;
    // The lines handed over, each checked against the count of the file's lines.
    const auto fileLines = [this] {
        FileLines lines;
        m_layer.ForEachFileLine([&lines](platform::NarrowView line, bool last) {
            lines.emplace_back(line.Bytes(), last);
        });
        EXPECT_EQ(m_layer.FileLineCount(), lines.size());
        return lines;
    };
    EXPECT_EQ(fileLines(), FileLines {}); // an empty text
    Walk({"a", "", "b"});
    // As the walk made it: each line followed by a line break, the empty last line no line.
    EXPECT_EQ(fileLines(), (FileLines {{"a", false}, {"", false}, {"b", false}}));
    m_caret = m_layer.End();
    Type("xyz");
    EXPECT_EQ(fileLines(), (FileLines {{"a", false}, {"", false}, {"b", false}, {"xyz", true}}));
    m_layer.Undo();
    m_caret = m_layer.End();
    Backspace(); // the final line break removed: "b" ends the file
    EXPECT_EQ(fileLines(), (FileLines {{"a", false}, {"", false}, {"b", true}}));
    m_caret = m_layer.End();
    Type("\n", EditKind::NewLine);
    Type("\n", EditKind::NewLine); // an empty line typed at the end, and the line break again
    EXPECT_EQ(fileLines(), (FileLines {{"a", false}, {"", false}, {"b", false}, {"", false}}));
}

// What a walk's next line is checked against: the length the text will have once the lines
// appended to the store are taken, whatever the user did to its end meanwhile.
TEST_F(EditLayerTest, TheLengthOnceCaughtIsTheLengthAfterTheCatch)
{
    const auto appendAndCompare = [this](const char *what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(m_layer.LengthOnceCaught(), m_layer.Length()); // nothing appended
        m_store.Append(Narrow("walk"));
        m_store.Append(Narrow(""));
        m_store.Append(Narrow("line"));
        const std::uint64_t expected = m_layer.LengthOnceCaught();
        m_layer.Catch();
        EXPECT_EQ(m_layer.Length(), expected);
    };
    appendAndCompare("an empty text");
    appendAndCompare("after the walk's lines");
    m_caret = m_layer.End();
    Type("typed");
    appendAndCompare("after a typed last line");
    m_caret = {m_layer.LineCount() - 1, 0};
    Backspace(); // the final line break removed: the typed line joins the one before it
    ASSERT_FALSE(m_layer.FinalLineBreak());
    appendAndCompare("after the final line break was removed");
    m_store.Clear();
    m_store.Append(Narrow("anew"));
    EXPECT_EQ(m_layer.LengthOnceCaught(), 5u); // a store cleared behind the text's back
    m_layer.Catch();
    EXPECT_EQ(m_layer.Length(), 5u);
}

TEST_F(EditLayerTest, AnEditPastTheCapacityIsRefusedAsAWholeAndChangesNothing)
{
    Walk({"abc", "def"}); // 8 with the line breaks
    Listen();
    m_layer.SetCapacity(10);
    m_caret = {0, 3};
    Type("12"); // 10: at the capacity
    m_told.clear();
    const std::vector<std::string> before = Lines();
    EXPECT_FALSE(m_layer.Replace({0, 0}, {0, 0}, Narrow("x"), EditKind::Typing, {}));
    EXPECT_FALSE(m_layer.Replace({0, 0}, {1, 1}, Narrow("a\nb\nc\nd\ne\n"), EditKind::Paste, {}));
    EXPECT_EQ(Lines(), before);
    EXPECT_TRUE(m_told.empty());
    // Replacing by no more than was there, and removing, still go.
    EXPECT_TRUE(m_layer.Replace({0, 0}, {0, 1}, Narrow("z"), EditKind::Other, {}));
    m_caret = {1, 3};
    Backspace();
    EXPECT_EQ(Lines(), (std::vector<std::string> {"zbc12", "de", ""}));
    EXPECT_EQ(m_layer.Length(), 9u);

    // An undo that would bring the text back past the capacity is refused too.
    m_layer.SetCapacity(EditLayer::kNoCapacity);
    ASSERT_TRUE(m_layer.Replace({0, 0}, m_layer.End(), {}, EditKind::Other, {}));
    Walk({"0123456789"});
    m_layer.SetCapacity(12);
    m_told.clear();
    EXPECT_FALSE(m_layer.Undo());
    EXPECT_TRUE(m_told.empty());
    EXPECT_EQ(Lines(), (std::vector<std::string> {"0123456789", ""}));
    EXPECT_TRUE(m_layer.CanUndo());
    m_layer.SetCapacity(EditLayer::kNoCapacity);
    EXPECT_TRUE(m_layer.Undo());
    EXPECT_EQ(Lines(), (std::vector<std::string> {"zbc12", "de", "0123456789", ""}));
}

TEST_F(EditLayerTest, EachChangeTellsWhichLinesReplacedWhich)
{
    Walk({"a", "b", "c"});
    Listen();
    struct Case
    {
        const char *what;
        TextPosition from, to;
        std::string text;
        std::vector<LineChange> told;
    };
    const std::vector<Case> cases {
            {"a character typed", {1, 1}, {1, 1}, "x", {{1, 1, 1}}},
            {"Enter at the end of a line", {0, 1}, {0, 1}, "\n", {{1, 0, 1}}},
            {"Enter at the start of a line", {2, 0}, {2, 0}, "\n", {{2, 0, 1}}},
            {"lines joined", {3, 2}, {4, 0}, "", {{3, 2, 1}}},
            {"three lines pasted in a line", {3, 1}, {3, 1}, "1\r\n2\n3", {{3, 1, 3}}},
            {"the whole text removed", {0, 0}, {6, 0}, "", {{0, 7, 1}}},
    };
    for (const Case &c : cases) {
        m_told.clear();
        ASSERT_TRUE(m_layer.Replace(c.from, c.to, Narrow(c.text), EditKind::Other, {})) << c.what;
        EXPECT_EQ(m_told, c.told) << c.what;
    }
    m_told.clear();
    m_layer.Undo();
    EXPECT_EQ(m_told, (std::vector<LineChange> {{0, 1, 7}}));
    m_told.clear();
    Walk({"d", "e"}); // in place of the empty last line
    EXPECT_EQ(m_told, (std::vector<LineChange> {{6, 0, 2}}));
    m_told.clear();
    m_store.Clear();
    m_layer.Clear();
    EXPECT_EQ(m_told, (std::vector<LineChange> {{0, 9, 1}}));
}

TEST_F(EditLayerTest, APasteOfManyLinesIsOnePieceBesideTheStoresLines)
{
    for (int i = 0; i < 1000; ++i)
        m_store.Append(Narrow("line " + std::to_string(i)));
    m_layer.Catch();
    std::string pasted;
    const char *breaks[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 100000; ++i)
        pasted += "p" + std::to_string(i) + breaks[i % 3];
    ASSERT_TRUE(m_layer.Replace({500, 2}, {500, 2}, Narrow(pasted), EditKind::Paste, {}));
    EXPECT_EQ(m_layer.LineCount(), 1001u + 100000u);
    EXPECT_EQ(m_layer.Line(500).Bytes(), "lip0");
    EXPECT_EQ(m_layer.Line(100499).Bytes(), "p99999");
    EXPECT_EQ(m_layer.Line(100500).Bytes(), "ne 500");
    EXPECT_EQ(m_layer.Line(100501).Bytes(), "line 501");
    // The store's lines before and after, the pasted lines in one run: a few pieces.
    EXPECT_LE(m_layer.PieceCount(), 4u);
    EXPECT_EQ(m_layer.StoreRunAt(100501).storeLine, 501u);
    EXPECT_EQ(m_layer.StoreRunAt(100501).count, 499u);
    EXPECT_EQ(m_layer.StoreRunAt(600).count, 0u); // a pasted line
    EXPECT_EQ(m_store.LineCount(), 1000u); // the store is as the walk made it
    EXPECT_EQ(m_store.Line(500).Bytes(), "line 500");
    m_layer.Undo();
    EXPECT_EQ(m_layer.LineCount(), 1001u);
    EXPECT_EQ(m_layer.Line(500).Bytes(), "line 500");
}

TEST_F(EditLayerTest, APlaceOutsideTheTextOrInsideACharacterIsAnErrorThatChangesNothing)
{
    Walk({"a" + AnsiBytes("中")});
    Listen();
    EXPECT_THROW(m_layer.Replace({2, 0}, {2, 0}, Narrow("x"), EditKind::Typing, {}),
                 std::out_of_range);
    EXPECT_THROW(m_layer.Replace({0, 4}, {0, 4}, Narrow("x"), EditKind::Typing, {}),
                 std::out_of_range);
    EXPECT_THROW(m_layer.Replace({0, 0}, {0, 2}, {}, EditKind::Other, {}), std::out_of_range);
    // A line of the text that ends with half a character would take the next byte for its
    // other half.
    const std::string half = AnsiBytes("中").substr(0, 1);
    EXPECT_THROW(m_layer.Replace({0, 1}, {0, 1}, Narrow(half), EditKind::Typing, {}),
                 std::invalid_argument);
    EXPECT_EQ(Lines(), (std::vector<std::string> {"a" + AnsiBytes("中"), ""}));
    EXPECT_TRUE(m_told.empty());
    EXPECT_FALSE(m_layer.CanUndo());
    EXPECT_EQ(m_layer.Clamp({5, 9}), (TextPosition {1, 0}));
    EXPECT_EQ(m_layer.Clamp({0, 2}), (TextPosition {0, 1}));
}

} // namespace
} // namespace tresvane::testing
