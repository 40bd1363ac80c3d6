// Editing the output view in place through the real window as a user does: the keys, an input
// method's composition and result, drops of text and of files, and the primary selection pasted
// with the middle button.

#include "platform/codepage.h"
#include "text/narrow_text.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace tresvane::testing {
namespace {

using text::Selection;
using text::TextPosition;
using Listing = std::vector<std::string>;

// Drives the output view by synthetic Qt events and checks the resulting lines, caret and
// selection. A test first has ViewWith fill the view's store and focus it, then sends keys, input
// method events, drags or clicks to the view or its viewport, and reads the text back through
// Lines(). Places are line and byte offset in the code page, so in "ab 文件" the line ends at 7,
// while Qt's input method queries count characters. Clipboard, primary selection, beep and the
// answer to a paste question are set by the tests before the input that needs them.
class EditInputTest : public WindowTest
{
protected:
    // The base fixture comes first because it provides m_window. Key input and focus checks need
    // an active window, so a window that isn't active within 5 seconds is a fatal failure here,
    // and the test body then does not run.
    void SetUp() override
    {
        WindowTest::SetUp();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), 5000));
    }

    // The view holding `lines` as a walk leaves them, with the focus.
    app::OutputView &ViewWith(const Listing &lines)
    {
        // StoreView() must give a view here, as the result is dereferenced at once. The reference
        // is returned to the test, which goes on using the same object for its input and checks.
        app::OutputView &view = *StoreView();
        view.Clear();
        // The lines go straight into the store in code page bytes, without passing through the
        // view's editing. Nothing typed precedes the test's own input, so undo has no earlier step
        // to reach.
        for (const std::string &line : lines)
            view.Store().Append(platform::ToAnsi(line));
        // The appends above bypass the view, so it is told of them once, after the last line,
        // before anything asks it for rectangles or a selection.
        view.LinesAppended();
        view.setFocus();
        // Focus changes and layout that were posted as events are handled here, so a test can send
        // keys and compute click points right after the return.
        QApplication::processEvents();
        return view;
    }

    // The place of the character `before` (UTF-8) in `line`, in the line's bytes.
    static TextPosition At(std::size_t line, const std::string &text, std::size_t characters)
    {
        const std::string bytes = platform::ToAnsi(text).Bytes();
        std::size_t offset = 0;
        for (std::size_t i = 0; i < characters; ++i)
            offset = text::NextBoundary(bytes, offset);
        return {line, offset};
    }
};

// Each case: the text and selection before, the keys, the text and caret after.
TEST_F(EditInputTest, KeysEditTheTextAtTheCaretAndOverTheSelection)
{
    const Listing two {"ab 文件", "cd"};
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers = {};
    };
    struct Case
    {
        const char *what;
        // The first place is the anchor and the second the caret. Two equal places make an empty
        // selection, which is a plain caret.
        Selection before;
        std::vector<Key> keys;
        Listing after; // the lines a file of the text holds
        TextPosition caret;
    };
    const Case cases[] = {
            {"typing at the caret",
             {{0, 2}, {0, 2}},
             {{Qt::Key_X}, {Qt::Key_Y}},
             {"abxy 文件", "cd"},
             {0, 4}},
            {"typing over a selection across lines",
             {{0, 1}, {1, 1}},
             {{Qt::Key_Z}},
             {"azd"},
             {0, 2}},
            {"Enter", {{0, 2}, {0, 2}}, {{Qt::Key_Return}}, {"ab", " 文件", "cd"}, {1, 0}},
            {"the keypad's Enter",
             {{1, 2}, {1, 2}},
             {{Qt::Key_Enter, Qt::KeypadModifier}},
             {"ab 文件", "cd", ""},
             {2, 0}},
            {"Backspace over a double-byte character",
             {{0, 7}, {0, 7}},
             {{Qt::Key_Backspace}},
             {"ab 文", "cd"},
             {0, 5}},
            {"Backspace at a line's start joins the lines",
             {{1, 0}, {1, 0}},
             {{Qt::Key_Backspace}},
             {"ab 文件cd"},
             {0, 7}},
            {"Delete of a double-byte character",
             {{0, 3}, {0, 3}},
             {{Qt::Key_Delete}},
             {"ab 件", "cd"},
             {0, 3}},
            {"Delete of the selection",
             {{0, 0}, {0, 3}},
             {{Qt::Key_Delete}},
             {"文件", "cd"},
             {0, 0}},
            {"Ctrl+Backspace takes the word before",
             {{0, 7}, {0, 7}},
             {{Qt::Key_Backspace, Qt::ControlModifier}},
             {"ab ", "cd"},
             {0, 3}},
            {"Ctrl+Delete takes the word and the blanks after",
             {{0, 0}, {0, 0}},
             {{Qt::Key_Delete, Qt::ControlModifier}},
             {"文件", "cd"},
             {0, 0}},
            {"Cut, then Paste at the end",
             {{0, 0}, {0, 2}},
             {{Qt::Key_X, Qt::ControlModifier},
              {Qt::Key_End, Qt::ControlModifier},
              {Qt::Key_V, Qt::ControlModifier}},
             {" 文件", "cd", "ab"},
             {2, 2}},
            {"Shift+Delete cuts and Shift+Insert pastes",
             {{1, 0}, {1, 2}},
             {{Qt::Key_Delete, Qt::ShiftModifier},
              {Qt::Key_Home, Qt::ControlModifier},
              {Qt::Key_Insert, Qt::ShiftModifier}},
             {"cdab 文件", ""},
             {0, 2}},
            {"typing undone as one step",
             {{1, 2}, {1, 2}},
             {{Qt::Key_X}, {Qt::Key_Y}, {Qt::Key_Z, Qt::ControlModifier}},
             two,
             {1, 2}},
            {"undo, then Ctrl+Y",
             {{1, 2}, {1, 2}},
             {{Qt::Key_X}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier}},
             {"ab 文件", "cdx"},
             {1, 3}},
            {"undo, then Ctrl+Shift+Z",
             {{0, 0}, {0, 0}},
             {{Qt::Key_Return},
              {Qt::Key_Z, Qt::ControlModifier},
              {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
             {"", "ab 文件", "cd"},
             {1, 0}},
            {"a caret move ends the typing's step",
             {{1, 2}, {1, 2}},
             {{Qt::Key_X}, {Qt::Key_Home}, {Qt::Key_Y}, {Qt::Key_Z, Qt::ControlModifier}},
             {"ab 文件", "cdx"},
             {1, 0}},
            {"Tab moves the focus on and types nothing",
             {{0, 0}, {0, 0}},
             {{Qt::Key_Tab}},
             two,
             {0, 0}},
    };
    // The Tab case has to stay last. ViewWith puts the focus back on the view at the start of a
    // case, so the focus check after the loop sees what the final case left behind.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        app::OutputView &view = ViewWith(two);
        view.SetSelection(c.before);
        // An emptied clipboard makes sure that a case which pastes gets the text it cut itself,
        // not what an earlier case left there.
        QGuiApplication::clipboard()->clear();
        for (const Key &key : c.keys)
            QTest::keyClick(&view, key.key, key.modifiers);
        EXPECT_EQ(Lines(), c.after);
        // The caret is compared in bytes: Backspace over 件 moves it from 7 to 5, not to 6. The
        // selection must also be empty, since the cases include pastes and undos, which could
        // leave their text selected.
        EXPECT_EQ(view.CurrentSelection().cursor, c.caret);
        EXPECT_TRUE(view.CurrentSelection().Empty());
    }
    // Tab left the view.
    EXPECT_NE(QApplication::focusWidget(), StoreView());
}

TEST_F(EditInputTest, TypedTextTheCodePageLacksIsRefusedWithABeep)
{
    app::OutputView &view = ViewWith({"ab"});
    int beeps = 0;
    view.SetBeep([&beeps] { ++beeps; });
    QSignalSpy edited(&view, &app::OutputView::Edited);
    // The character travels in the event's text and the key code is unknown, so the refusal can
    // rest on the text alone. A click is a press and a release, and one beep is expected for both
    // together.
    QTest::sendKeyEvent(QTest::Click, &view, Qt::Key_unknown, QStringLiteral("한"), Qt::NoModifier);
    EXPECT_EQ(beeps, 1);
    // Refusal has to leave no trace: no Edited signal, the same lines, and a document that does
    // not count as modified.
    EXPECT_EQ(edited.size(), 0);
    EXPECT_EQ(Lines(), Listing {"ab"});
    EXPECT_FALSE(view.Text().Modified());
}

// The window's shortcuts keep their keys: Alt with a letter reaches a label's mnemonic, Control
// with Return starts a listing, and neither types into the text.
TEST_F(EditInputTest, ShortcutsOfTheWindowTypeNothingIntoTheText)
{
    app::OutputView &view = ViewWith({"ab"});
    QTest::keyClick(&view, Qt::Key_F, Qt::ControlModifier); // the find bar, whose label has &D
    auto *findEdit = Get<QLineEdit>("findEdit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return findEdit->isVisible(); }, 5000));
    // Opening the find bar may have moved the focus to its edit. The focus goes back to the view
    // first, so that Alt+D is sent to the view and the check below shows that the mnemonic moved
    // the focus from there.
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), findEdit);
    EXPECT_EQ(Lines(), Listing {"ab"});
    EXPECT_FALSE(view.Text().Modified());
}

TEST_F(EditInputTest, AnInputMethodComposesAtTheCaretAndItsResultGoesInOverTheSelection)
{
    app::OutputView &view = ViewWith({"ab 文件", "cd"});
    view.SetSelection({{1, 0}, {1, 1}});
    // The queries go through QWidget, where inputMethodQuery is public. It is virtual, so the
    // view's own answers come back.
    EXPECT_TRUE(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImEnabled).toBool());
    EXPECT_EQ(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImCursorRectangle).toRect(),
              view.CursorRect());
    EXPECT_EQ(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImSurroundingText).toString(),
              QStringLiteral("cd"));
    // Both positions count within the surrounding text "cd", not within the whole document. The
    // selection runs from anchor 0 to caret 1.
    EXPECT_EQ(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    EXPECT_EQ(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImAnchorPosition).toInt(), 0);

    // The composition shows at the caret, underlined, and changes nothing yet.
    const QImage before = view.viewport()->grab().toImage();
    // The format covers characters 0 to 5, the whole of "zhong". The image grabbed before the
    // event is compared with one after it, because the text itself must not change while
    // composing.
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent composing(
            QStringLiteral("zhong"),
            {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 5, underline)});
    QApplication::sendEvent(&view, &composing);
    EXPECT_EQ(view.Preedit(), QStringLiteral("zhong"));
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "cd"}));
    EXPECT_FALSE(view.Text().Modified());
    EXPECT_NE(view.viewport()->grab().toImage(), before);

    // The result replaces the selection, and the caret follows it; the candidate window follows
    // the caret.
    QInputMethodEvent commit;
    // This event carries a commit string and an empty preedit, so it both ends the composition and
    // inserts. The selected "c" is replaced, which turns "cd" into "中文d" with the caret at byte 4.
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(&view, &commit);
    EXPECT_TRUE(view.Preedit().isEmpty());
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "中文d"}));
    EXPECT_EQ(view.CurrentSelection().cursor, (TextPosition {1, 4}));
    EXPECT_EQ(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImCursorRectangle).toRect(),
              view.CursorRect());
    // The same caret is 4 in the view's bytes and 2 for the input method, because each of the two
    // characters takes two bytes.
    EXPECT_EQ(static_cast<QWidget &>(view).inputMethodQuery(Qt::ImCursorPosition).toInt(), 2);
    // A result the code page lacks is refused as typing is.
    int beeps = 0;
    view.SetBeep([&beeps] { ++beeps; });
    QInputMethodEvent lacking;
    lacking.setCommitString(QStringLiteral("한"));
    QApplication::sendEvent(&view, &lacking);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "中文d"}));
}

TEST_F(EditInputTest, TextAndFilesDropWhereTheyAreDroppedAndTheCaretFollowsTheDrag)
{
    app::OutputView &view = ViewWith({"ab 文件", "cd"});
    QWidget *viewport = view.viewport();
    const QRect second = view.CharacterRect({1, 1}); // before "d"
    // One pixel inside the left edge of "d" is nearer to its front than to its back, so the point
    // stands for {1, 1}.
    const QPointF point(second.left() + 1, second.center().y());
    const auto drop = [&](QMimeData &data) {
        // The drag enters (the target of what follows), moves, and drops.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(point.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(view.DropCaret(), (TextPosition {1, 1}));
        QDropEvent event(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &event);
        // The drop caret exists during a drag and must be gone once the drop is done.
        EXPECT_FALSE(view.DropCaret());
        return event.isAccepted();
    };

    QMimeData text;
    text.setText(QStringLiteral("拖入"));
    EXPECT_TRUE(drop(text));
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "c拖入d"}));
    // What was dropped is selected.
    EXPECT_EQ(view.SelectedText(), QStringLiteral("拖入"));

    // Files give their paths, one a line.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/甲.txt")),
                   QUrl::fromLocalFile(QStringLiteral("/data/b c"))});
    // The same point still lies just behind "c", so the paths land before the text dropped
    // earlier. A line end separates the two paths but none follows the second, hence "/data/b
    // c拖入d" on one line.
    EXPECT_TRUE(drop(files));
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "c/data/甲.txt", "/data/b c拖入d"}));

    // Nothing to drop is refused.
    QMimeData nothing;
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, &nothing, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Each drop is an undo step of its own: the first undo removes the paths, the second 拖入. The
    // refused drag in between adds no step.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "cd"}));
}

TEST_F(EditInputTest, TheMiddleButtonPastesThePrimarySelectionWhereItClicks)
{
    app::OutputView &view = ViewWith({"ab 文件", "cd"});
    view.SetPrimarySelectionSource([] { return QStringLiteral("选中\n"); });
    view.SetSelection({{0, 0}, {0, 2}}); // a selection elsewhere stays as text
    const QRect place = view.CharacterRect({1, 1});
    QTest::mouseClick(view.viewport(), Qt::MiddleButton, {},
                      QPoint(place.left() + 1, place.center().y()));
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "c选中", "d"}));
    EXPECT_EQ(view.CurrentSelection().cursor, (TextPosition {2, 0}));

    // An empty primary selection pastes nothing.
    view.SetPrimarySelectionSource([] { return QString(); });
    QTest::mouseClick(view.viewport(), Qt::MiddleButton, {},
                      QPoint(place.left() + 1, place.center().y()));
    EXPECT_EQ(Lines(), (Listing {"ab 文件", "c选中", "d"}));
}

TEST_F(EditInputTest, APasteWithCharactersTheCodePageLacksAsksFirst)
{
    app::OutputView &view = ViewWith({"ab"});
    view.SetSelection({{0, 2}, {0, 2}});
    // Unicode's line and paragraph separators break lines as line ends do.
    QGuiApplication::clipboard()->setText(QStringLiteral("한\u2028x\u2029y"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    // No answer is queued for this first paste, and the text must stay as it was although the
    // question was asked.
    ASSERT_EQ(m_recorder.pasteQuestions.size(), 1u);
    EXPECT_EQ(Lines(), Listing {"ab"});
    m_recorder.pasteAnswers = {true};
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    // Once agreed to, 한 becomes "?" and the two separators become line ends, so one pasted string
    // gives three lines.
    EXPECT_EQ(Lines(), (Listing {"ab?", "x", "y"}));
    // Text the code page holds whole goes in without the question.
    QGuiApplication::clipboard()->setText(QStringLiteral("文"));
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    // The two questions come from the first two pastes. The count not rising shows that the third
    // went in unasked.
    EXPECT_EQ(m_recorder.pasteQuestions.size(), 2u);
    EXPECT_EQ(Lines(), (Listing {"ab?", "x", "y文"}));
}

} // namespace
} // namespace tresvane::testing
