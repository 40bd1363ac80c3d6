// The output view and the window as assistive tools see them in process: the view's text
// interface over its lines (characters, not bytes), the caret and the selection, the events that
// tell of new lines, caret moves, selection changes and a clear, and the names and roles of the
// window's controls.

#include "accessibility_events.h"
#include "app/drive_combo_box.h"
#include "app/view/output_view.h"
#include "platform/codepage.h"
#include "view_fixture.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

using app::OutputView;

// Gives the view tests the interfaces an assistive tool would ask for. Both helpers query Qt again
// at each call, and Text gives null when the view has no interface, so the tests assert the
// pointer before they use it.
class ViewAccessibilityTest : public ViewFixture
{
protected:
    ViewAccessibilityTest()
        : ViewFixture(400)
    { }

    QAccessibleInterface *Interface() { return QAccessible::queryAccessibleInterface(&m_view); }
    QAccessibleTextInterface *Text()
    {
        QAccessibleInterface *view = Interface();
        return view ? view->textInterface() : nullptr;
    }
};

TEST_F(ViewAccessibilityTest, TheViewIsEditableTextNamedOutput)
{
    QAccessibleInterface *view = Interface();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::EditableText);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("输出"));
    EXPECT_NE(view->textInterface(), nullptr);
    EXPECT_NE(view->editableTextInterface(), nullptr);
    EXPECT_TRUE(view->state().multiLine);
    // readOnly and editable are separate bits of the state, and one does not follow from the
    // other, so both are checked.
    EXPECT_FALSE(view->state().readOnly);
    EXPECT_TRUE(view->state().editable);
}

// Offsets count decoded characters: a double-byte character is one, the line separator one.
TEST_F(ViewAccessibilityTest, TextAndOffsetsCountCharactersNotBytes)
{
    // In characters the lines are 5, 12, 0 and 3 long. With a separator after each they start at
    // 0, 6, 19 and 20, and the text ends at 24.
    Append({"D:/数据", "|  ├──文件.txt", "", "abc"});
    QAccessibleTextInterface *text = Text();
    ASSERT_NE(text, nullptr);
    // Each line followed by its separator, the last too: the text ends with an empty line.
    const QString all = QStringLiteral("D:/数据\n|  ├──文件.txt\n\nabc\n");
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, text->characterCount()), all);
    // The end offset is exclusive and a range may run over a separator: 4 to 12 gives the last
    // character of the first line, its separator and the first six characters of the second line.
    EXPECT_EQ(text->text(4, 12), all.mid(4, 8));
    // An end past the text is cut to its length: 20 to 100 gives "abc" and its separator, 20 to
    // 24.
    EXPECT_EQ(text->text(20, 100), all.mid(20));
    EXPECT_EQ(text->text(5, 5), QString());

    int start = -1, end = -1;
    // "文" is the 7th character of the second line, which starts after "D:/数据\n".
    EXPECT_EQ(text->textAtOffset(6 + 6, QAccessible::CharBoundary, &start, &end),
              QStringLiteral("文"));
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 13);
}

// Drives the three lookups (before, at and after an offset) through one table for characters,
// words and lines, including the places where they differ most: separators, the empty line, the
// end of the text and an offset beyond it.
TEST_F(ViewAccessibilityTest, TextAroundAnOffsetByCharacterWordAndLine)
{
    Append({"ab cd", "", "文件.txt"});
    // "ab cd\n\n文件.txt\n": 0..4 the first line, 5 its separator, 6 the empty line's, 7..12 the
    // last listed line, 13 its separator, 14 the end (the empty line after it).
    QAccessibleTextInterface *text = Text();
    ASSERT_NE(text, nullptr);
    struct Case
    {
        int which; // -1 before, 0 at, 1 after
        QAccessible::TextBoundaryType type;
        int offset;
        QString expected;
        // The range the call must report, its end exclusive; -1 and -1 where there is no such
        // piece of text.
        int start, end;
    };
    // QString compares a null string equal to an empty one, so the text alone cannot tell "nothing
    // there" from "an empty piece". The offsets do: -1, -1 for the first, 14, 14 for the empty
    // piece at the end.
    const QString none;
    // A space or a full stop is a word piece of its own, so after "ab" (0 to 2) comes " " (2 to
    // 3), not "cd". A line piece includes its separator: offset 5 still belongs to the first line,
    // 0 to 6. The empty line at the end is found at 14, but is not given as the line after offset
    // 8.
    const Case cases[] = {
            {0, QAccessible::CharBoundary, 0, QStringLiteral("a"), 0, 1},
            {-1, QAccessible::CharBoundary, 0, none, -1, -1},
            {1, QAccessible::CharBoundary, 4, QStringLiteral("\n"), 5, 6},
            {0, QAccessible::CharBoundary, 13, QStringLiteral("\n"), 13, 14},
            {0, QAccessible::CharBoundary, 14, QString(), 14, 14}, // the end
            {-1, QAccessible::CharBoundary, 13, QStringLiteral("t"), 12, 13},
            {0, QAccessible::WordBoundary, 1, QStringLiteral("ab"), 0, 2},
            {0, QAccessible::WordBoundary, 2, QStringLiteral(" "), 2, 3},
            {1, QAccessible::WordBoundary, 1, QStringLiteral(" "), 2, 3},
            {-1, QAccessible::WordBoundary, 3, QStringLiteral(" "), 2, 3},
            {0, QAccessible::WordBoundary, 7, QStringLiteral("文件"), 7, 9},
            {1, QAccessible::WordBoundary, 7, QStringLiteral("."), 9, 10},
            {0, QAccessible::LineBoundary, 3, QStringLiteral("ab cd\n"), 0, 6},
            {0, QAccessible::LineBoundary, 5, QStringLiteral("ab cd\n"), 0, 6},
            {0, QAccessible::LineBoundary, 6, QStringLiteral("\n"), 6, 7},
            {1, QAccessible::LineBoundary, 0, QStringLiteral("\n"), 6, 7},
            {0, QAccessible::LineBoundary, 13, QStringLiteral("文件.txt\n"), 7, 14},
            {0, QAccessible::LineBoundary, 14, QString(), 14, 14}, // the empty last line
            {-1, QAccessible::LineBoundary, 8, QStringLiteral("\n"), 6, 7},
            {1, QAccessible::LineBoundary, 8, none, -1, -1},
            {-1, QAccessible::LineBoundary, 2, none, -1, -1},
            {0, QAccessible::CharBoundary, 15, none, -1, -1}, // past the end
    };
    for (const Case &c : cases) {
        // Starts from -2, which no case expects, so a call that leaves the offsets unset fails
        // even where -1 is the right answer.
        int start = -2, end = -2;
        const QString got = c.which < 0   ? text->textBeforeOffset(c.offset, c.type, &start, &end)
                            : c.which > 0 ? text->textAfterOffset(c.offset, c.type, &start, &end)
                                          : text->textAtOffset(c.offset, c.type, &start, &end);
        EXPECT_EQ(got, c.expected) << "case " << c.which << "/" << c.type << " at " << c.offset;
        EXPECT_EQ(start, c.start) << "case " << c.which << "/" << c.type << " at " << c.offset;
        EXPECT_EQ(end, c.end) << "case " << c.which << "/" << c.type << " at " << c.offset;
    }
}

// Checks the conversion in both directions: keys move the caret and the interface reports
// characters, then the interface sets offsets and the view holds line and byte positions. The
// second line starts at offset 4, after three characters and a separator.
TEST_F(ViewAccessibilityTest, CaretAndSelectionAreCharacterOffsetsBothWays)
{
    Append({"文件一", "目录b"});
    QAccessibleTextInterface *text = Text();
    ASSERT_NE(text, nullptr);
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Right);
    QTest::keyClick(&m_view, Qt::Key_Right);
    EXPECT_EQ(text->cursorPosition(), 2); // two characters, four bytes
    // Down keeps the column, so the caret lands two characters into the second line.
    QTest::keyClick(&m_view, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), 4 + 2);
    QTest::keyClick(&m_view, Qt::Key_End);
    EXPECT_EQ(text->cursorPosition(), 4 + 3);
    EXPECT_EQ(text->selectionCount(), 0);

    // Offset 5 is one character into the second line, which is byte 2 there because that character
    // takes two bytes.
    text->setCursorPosition(5);
    EXPECT_EQ(m_view.CurrentSelection().cursor, (text::TextPosition {1, 2}));
    text->setSelection(0, 1, 6);
    EXPECT_EQ(m_view.CurrentSelection().anchor, (text::TextPosition {0, 2}));
    EXPECT_EQ(m_view.CurrentSelection().cursor, (text::TextPosition {1, 4}));
    EXPECT_EQ(m_view.SelectedText(), QStringLiteral("件一\n目录"));
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 6);
    // Only the marking goes: the caret stays where the selection ended, at 6.
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), 6);
}

// Maps offsets to rectangles and the rectangles' centres back to offsets. The characters of the
// first line are 0 to 3, its separator is 4 and "x" is 5.
TEST_F(ViewAccessibilityTest, CharacterRectanglesAndPointsMeetAtTheSameOffset)
{
    Append({"ab文件", "x"});
    QAccessibleTextInterface *text = Text();
    ASSERT_NE(text, nullptr);
    const QRect latin = text->characterRect(0);
    const QRect wide = text->characterRect(2);
    EXPECT_GT(latin.width(), 0);
    EXPECT_NEAR(wide.width(), 2 * latin.width(), 1); // two columns wide in the view's font
    EXPECT_EQ(text->characterRect(5).top(), latin.top() + m_view.RowHeight());
    // Offset 4 is left out because it is the separator, not a visible character.
    for (int offset : {0, 1, 2, 3, 5})
        EXPECT_EQ(text->offsetAtPoint(text->characterRect(offset).center()), offset) << offset;
    // The interface works in screen coordinates, hence the mapping; a point outside the viewport
    // belongs to no character and gives -1.
    EXPECT_EQ(text->offsetAtPoint(m_view.viewport()->mapToGlobal(QPoint(-50, -50))), -1);
}

TEST_F(ViewAccessibilityTest, NewLinesCaretMovesSelectionAndClearAreTold)
{
    // The recorder keeps a pointer to this vector, so it is declared before the listener and
    // outlives it.
    std::vector<Told> told;
    ToolListening listening(told);
    Append({"一", "b"});
    Append({"c文"});
    auto inserted = OfType(told, QAccessible::TextInserted);
    // One event for each Append, not for each line: the first call's two lines arrive joined in
    // one text.
    ASSERT_EQ(inserted.size(), 2u);
    EXPECT_EQ(inserted[0].object, &m_view);
    EXPECT_EQ(inserted[0].position, 0);
    EXPECT_EQ(inserted[0].text, QStringLiteral("一\nb\n"));
    EXPECT_EQ(inserted[1].position, 4); // in place of the empty line after "一\nb\n"
    EXPECT_EQ(inserted[1].text, QStringLiteral("c文\n"));

    // Empties the same vector the recorder goes on filling, so each step below counts its own
    // events only.
    told.clear();
    m_view.setFocus();
    QTest::keyClick(&m_view, Qt::Key_Down);
    auto moved = OfType(told, QAccessible::TextCaretMoved);
    ASSERT_EQ(moved.size(), 1u);
    // Appending left the caret at 0, so Down takes it to the start of "b", after one character and
    // its separator.
    EXPECT_EQ(moved[0].position, 2);
    EXPECT_TRUE(OfType(told, QAccessible::TextSelectionChanged).empty());

    told.clear();
    QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    auto selected = OfType(told, QAccessible::TextSelectionChanged);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].selectionStart, 2);
    EXPECT_EQ(selected[0].selectionEnd, 3);
    // Extending the selection moves the caret too, so a tool is told both, each once.
    ASSERT_EQ(OfType(told, QAccessible::TextCaretMoved).size(), 1u);

    told.clear();
    m_view.Clear();
    auto removed = OfType(told, QAccessible::TextRemoved);
    // The whole text goes in a single removal at 0, so a tool that mirrors the text can drop it in
    // one step.
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].position, 0);
    EXPECT_EQ(removed[0].text, QStringLiteral("一\nb\nc文\n"));
    Append({"new"});
    inserted = OfType(told, QAccessible::TextInserted);
    ASSERT_EQ(inserted.size(), 1u);
    // The text is empty after the clear, so the new line counts from 0 again and not from the old
    // end.
    EXPECT_EQ(inserted[0].position, 0);
    EXPECT_EQ(inserted[0].text, QStringLiteral("new\n"));
}

// While busy, the view tells of new lines when it shows them: the first at once, those that
// follow within the refresh interval together at its end (here: when the view is no longer busy).
TEST_F(ViewAccessibilityTest, LinesOfABusyViewAreToldAtItsRefreshesOnly)
{
    std::vector<Told> told;
    ToolListening listening(told);
    // An hour is far longer than the test runs, so the refresh interval cannot end by itself and
    // only SetBusy(false) lets the held lines out.
    m_view.SetBusyRefreshInterval(std::chrono::hours(1));
    m_view.SetBusy(true);
    Append({"first"});
    for (int i = 0; i < 50; ++i)
        Append({"line " + std::to_string(i)});
    auto inserted = OfType(told, QAccessible::TextInserted);
    // The 50 later lines are already in the view's text at this point, but no event has told of
    // them.
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].text, QStringLiteral("first\n"));
    m_view.SetBusy(false);
    inserted = OfType(told, QAccessible::TextInserted);
    ASSERT_EQ(inserted.size(), 2u);
    // "first" and its separator take offsets 0 to 5, so the held lines start at 6.
    EXPECT_EQ(inserted[1].position, 6);
    EXPECT_TRUE(inserted[1].text.startsWith(QStringLiteral("line 0\nline 1\n")));
    EXPECT_TRUE(inserted[1].text.endsWith(QStringLiteral("\nline 49\n")));
    // Nothing is lost or told twice: 6 characters, then ten lines of 7 and forty of 8 with their
    // separators, 396 in all.
    EXPECT_EQ(Text()->characterCount(), 6 + inserted[1].text.size());
}

// Adds the lookup of an object's accessible interface to the window's fixture, for the window
// itself as well as its controls.
class WindowAccessibilityTest : public WindowTest
{
protected:
    QAccessibleInterface *Of(QObject *object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }
};

TEST_F(WindowAccessibilityTest, EveryControlHasANameOfWhatItIsAndTheWindowIsAFrame)
{
    QAccessibleInterface *window = Of(m_window.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), m_window->windowTitle());
    struct Case
    {
        const char *control;
        QString name;
    };
    // The names are written out here, not taken from messages.h, so a changed caption or name
    // there must be changed here as well. Buttons and check boxes are expected under their
    // captions, the other controls under names of their own.
    const Case cases[] = {
            {"Button2", QStringLiteral("开始")},
            {"stop", QStringLiteral("停止")},
            {"Button1", QStringLiteral("保存")},
            {"DriveComboBox1", QStringLiteral("驱动器")},
            {"cbPath", QStringLiteral("不显示文件")},
            {"eFileType", QStringLiteral("文件掩码")},
            {"cbSpace", QStringLiteral("目录线用空格")},
            {"EditS", QStringLiteral("竖线")},
            {"EditG", QStringLiteral("分支符")},
            {"EditH", QStringLiteral("横线")},
            {"editSpace", QStringLiteral("空白符")},
            {"DirectoryListBox1", QStringLiteral("目录")},
            {"RichEdit1", QStringLiteral("输出")},
    };
    for (const Case &c : cases) {
        QAccessibleInterface *control = Of(Get<QWidget>(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(control->text(QAccessible::Name), c.name) << c.control;
    }
    // The drive chooser is named by what it is; the drive shown is its value.
    QAccessibleInterface *drives = Of(Get<QWidget>("DriveComboBox1"));
    EXPECT_EQ(drives->role(), QAccessible::ComboBox);
    EXPECT_EQ(drives->text(QAccessible::Value), Get<QComboBox>("DriveComboBox1")->currentText());
    // The list that drops down is the chooser's only child.
    ASSERT_EQ(drives->childCount(), 1);
    EXPECT_EQ(drives->child(0)->role(), QAccessible::List);
    // "分隔线" labels the marks.
    EXPECT_EQ(Get<QLabel>("Label1")->buddy(), Get<QWidget>("EditS"));
    // The buddy makes the label a relation of the edit. An edit may have several labels, so one
    // with the right name is enough.
    bool labelled = false;
    for (const auto &[label, relation] : Of(Get<QWidget>("EditS"))->relations(QAccessible::Label))
        labelled = labelled || label->text(QAccessible::Name) == QStringLiteral("分隔线");
    EXPECT_TRUE(labelled);
}

// Walks through the text as a screen reader does, one line at a time, and compares each with the
// line the window lists. The running offset ties the pieces together: each must start exactly
// where the one before it ended.
TEST_F(WindowAccessibilityTest, TheListingIsReadLineByLineAfterAWalk)
{
    m_tree.File("a.txt");
    m_tree.File("sub/文件.txt");
    const std::string &root = m_tree.Root();
    Choose(root);
    Start()->click();
    const std::vector<std::string> lines = Lines();
    // The tree has four entries counting its root: the root, a.txt, sub and the file in sub.
    ASSERT_EQ(lines.size(), 4u);
    QAccessibleTextInterface *text = Of(StoreView())->textInterface();
    ASSERT_NE(text, nullptr);
    int offset = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromStdString(lines[i]);
        int start = -1, end = -1;
        // Asks one character past the line's start, to show that an offset inside a line finds the
        // whole line. This needs lines that are not empty: in an empty one, the next offset
        // already belongs to the following line.
        const QString read
                = text->textAtOffset(offset + 1, QAccessible::LineBoundary, &start, &end);
        // Each line has its separator, the last too: the empty line after it ends the text.
        const QString separator = QStringLiteral("\n");
        EXPECT_EQ(read, line + separator) << "line " << i;
        EXPECT_EQ(start, offset) << "line " << i;
        // Moves on to the next line's start, which is also the exclusive end the call must have
        // reported.
        offset += static_cast<int>(line.size() + separator.size());
        EXPECT_EQ(end, offset) << "line " << i;
    }
    EXPECT_EQ(text->characterCount(), offset);
}

// The first key typed into the view goes into its text in place: the focus stays in the view,
// never for a moment on Start (the next control in the tab order).
TEST_F(WindowAccessibilityTest, TypingEditsInPlaceAndTheFocusStaysInTheView)
{
    m_tree.File("a.txt");
    Choose(m_tree.Root());
    Start()->click();
    // A widget has the keyboard focus only in the active window, so without this the hasFocus
    // check below could fail. Events are then processed before recording starts, to keep this
    // first focus change out of the record.
    m_window->activateWindow();
    View()->setFocus();
    QApplication::processEvents();
    std::vector<Told> told;
    {
        // The block ends the listening before the checks, so what they do to the window is not
        // recorded.
        ToolListening listening(told);
        QTest::keyClick(View(), Qt::Key_X);
        QApplication::processEvents();
    }
    ASSERT_NE(StoreView(), nullptr);
    EXPECT_TRUE(View()->hasFocus());
    EXPECT_EQ(Of(View())->text(QAccessible::Name), QStringLiteral("输出"));
    // The caret was still at the start of the text, so the typed character stands before the
    // root's path on the first line.
    EXPECT_EQ(platform::FromAnsi(StoreView()->Text().Line(0)), "x" + m_tree.Root());
    // No focus event at all is a pass too, as the view already had the focus; what must not appear
    // is one for another object.
    const auto focused = OfType(told, QAccessible::Focus);
    for (const Told &focus : focused)
        EXPECT_EQ(focus.object, View())
                << "focus told on " << focus.object->objectName().toStdString();
}

} // namespace
} // namespace tresvane::testing
