// Edits in place as assistive tools see them: each change told as the text removed and inserted at
// its character offset, and the edits a tool makes through the editable text interface.

#include "accessibility_events.h"
#include "app/view/output_view.h"
#include "platform/codepage.h"
#include "view_fixture.h"

#include <QTest>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

// Checks what assistive tools are told when an output view is edited, and what happens when a tool
// does the editing. Keys are sent to the view while a ToolListening gathers the events; Changes
// reduces them to short strings, and AllText reads the text back through the accessible interface,
// so what was told can be held against what can be read. In the other direction edits go in
// through the editable text interface and are taken back with the view's own undo key.
class EditAccessibilityTest : public ViewFixture
{
protected:
    EditAccessibilityTest()
        : ViewFixture(400)
    { }

    // Qt keeps and owns the interface, so callers must not delete it.
    QAccessibleInterface *Interface() { return QAccessible::queryAccessibleInterface(&m_view); }

    // What the text interface reads: the whole text.
    QString AllText()
    {
        // The end offset is exclusive, so the character count reaches to the end of the text.
        QAccessibleTextInterface *text = Interface()->textInterface();
        return text->text(0, text->characterCount());
    }

    // The changes told, as "+offset:text" and "-offset:text".
    static std::vector<std::string> Changes(const std::vector<Told> &told)
    {
        // Events of other kinds, such as caret moves, are left out. The order is kept, so a
        // replacement shows as its removal followed by its insertion.
        std::vector<std::string> changes;
        for (const Told &t : told) {
            if (t.type == QAccessible::TextInserted || t.type == QAccessible::TextRemoved)
                changes.push_back((t.type == QAccessible::TextInserted ? "+" : "-")
                                  + std::to_string(t.position) + ":" + t.text.toStdString());
        }
        return changes;
    }
};

TEST_F(EditAccessibilityTest, EachEditIsToldAsTheTextItReplacedAtItsCharacterOffset)
{
    Append({"ab", "文件x"});
    m_view.setFocus();
    std::vector<Told> told;
    // Fills told for as long as it lives, so told has to be declared before it.
    ToolListening listening(told);
    ASSERT_EQ(AllText(), QStringLiteral("ab\n文件x\n"));
    struct Step
    {
        const char *what;
        // A line and an offset in narrow bytes, whereas the changes below count characters from
        // the start of the text. {1, 4} is after "文件", two bytes each; in characters that is 3 for
        // "ab" and its break plus 2, hence "+5:z".
        text::Selection selection;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        std::vector<std::string> changes;
        QString text;
    };
    // The steps run in this order on one view, each starting from the text the one before it left.
    // "undo" takes back the typing over the selection just before it, so steps cannot be moved or
    // dropped singly.
    const Step steps[] = {
            {"a character typed after a double-byte one",
             {{1, 4}, {1, 4}},
             {{Qt::Key_Z, {}}},
             {"+5:z"},
             QStringLiteral("ab\n文件zx\n")},
            {"Backspace",
             {{1, 5}, {1, 5}},
             {{Qt::Key_Backspace, {}}},
             {"-5:z"},
             QStringLiteral("ab\n文件x\n")},
            {"Enter",
             {{0, 1}, {0, 1}},
             {{Qt::Key_Return, {}}},
             {"+1:\n"},
             QStringLiteral("a\nb\n文件x\n")},
            {"typing over a selection of lines",
             {{0, 0}, {2, 2}},
             {{Qt::Key_Q, {}}},
             {"-0:a\nb\n文", "+0:q"},
             QStringLiteral("q件x\n")},
            {"undo",
             {{0, 1}, {0, 1}},
             {{Qt::Key_Z, Qt::ControlModifier}},
             {"-0:q", "+0:a\nb\n文"},
             QStringLiteral("a\nb\n文件x\n")},
            {"Delete of the final line break",
             {{2, 5}, {2, 5}},
             {{Qt::Key_Delete, {}}},
             {"-7:\n"},
             QStringLiteral("a\nb\n文件x")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        m_view.SetSelection(step.selection);
        // Cleared after the selection is set, so that what is left was told because of the keys.
        told.clear();
        for (const auto &[key, modifiers] : step.keys)
            QTest::keyClick(&m_view, key, modifiers);
        EXPECT_EQ(Changes(told), step.changes);
        EXPECT_EQ(AllText(), step.text);
        // QString counts UTF-16 units; the characters used here take one unit each, so the two
        // counts agree.
        EXPECT_EQ(Interface()->textInterface()->characterCount(), step.text.size());
        for (const Told &t : told)
            EXPECT_EQ(t.object, &m_view);
    }
}

TEST_F(EditAccessibilityTest, AToolEditsThroughTheEditableTextInterfaceAsAPasteDoes)
{
    Append({"ab", "文件"});
    QAccessibleEditableTextInterface *edit = Interface()->editableTextInterface();
    ASSERT_NE(edit, nullptr);
    // Offset 4 counts characters: "ab" and its break take 0 to 2 and "文" is 3, so the text goes in
    // before "件".
    edit->insertText(4, QStringLiteral("XY"));
    EXPECT_EQ(AllText(), QStringLiteral("ab\n文XY件\n"));
    // The end is exclusive: characters 0 to 2 go, the line break among them, and the two lines
    // become one.
    edit->deleteText(0, 3);
    EXPECT_EQ(AllText(), QStringLiteral("文XY件\n"));
    edit->replaceText(1, 3, QStringLiteral("表"));
    EXPECT_EQ(AllText(), QStringLiteral("文表件\n"));
    EXPECT_TRUE(m_view.Text().Modified());
    // Each was a step of its own.
    QTest::keyClick(&m_view, Qt::Key_Z, Qt::ControlModifier);
    // One undo brings "XY" back and removes "表", so replaceText counts as a single step and not as
    // a deletion and an insertion.
    EXPECT_EQ(AllText(), QStringLiteral("文XY件\n"));
    QTest::keyClick(&m_view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(AllText(), QStringLiteral("ab\n文件\n"));
    // With all three edits undone the text counts as unmodified again.
    EXPECT_FALSE(m_view.Text().Modified());
    // Offsets outside the text are brought into it, negative ones change nothing.
    edit->insertText(-1, QStringLiteral("no"));
    // The text has six characters, so 1000 becomes 6, after the final line break, and "end" forms
    // a last line without a break.
    edit->insertText(1000, QStringLiteral("end"));
    EXPECT_EQ(AllText(), QStringLiteral("ab\n文件\nend"));
}

} // namespace
} // namespace tresvane::testing
