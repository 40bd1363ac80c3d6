// The output view in the window: the switch to an editor on the first change, Save of the
// listing as the lister writes it, and the caption during a walk.

#include "platform/codepage.h"
#include "session/messages.h"
#include "support/narrow.h"
#include "text/narrow_text.h"
#include "window_fixture.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <sys/wait.h>

namespace tresvane::testing {
namespace {

using Listing = std::vector<std::string>;

// Lists real directories through the window, makes a change, and checks what the window then
// shows, saves and tells in its caption. Choose and Start produce a listing in the store view; the
// first change replaces that view by an editor, and the next Start brings the store view back.
// StoreView() and Editor() therefore have to be asked for again after either step. Dialogs are
// answered from m_recorder, whose answers must be in place before the click that needs them, and
// AtFirstPump runs code in the middle of a walk.
class ViewInWindowTest : public WindowTest
{
protected:
    // Queues the file name and the consent to replace an existing file before the click, since
    // click() runs the connected slots before it returns.
    void SaveTo(const std::string &path)
    {
        m_recorder.saveAnswers.push_back(QString::fromStdString(path));
        m_recorder.replaceAnswers.push_back(true);
        Save()->click();
    }

    // A directory of `count` files.
    std::string ManyFiles(const std::string &name, int count)
    {
        // A listing of this directory has count + 1 lines, because the directory itself is listed
        // first: 300 files give 301 lines.
        const std::string dir = m_tree.Dir(name);
        for (int i = 0; i < count; ++i)
            m_tree.File(name + "/file" + std::to_string(i));
        return dir;
    }

    // The first line the editor shows at its top.
    static int TopBlock(QPlainTextEdit *editor)
    {
        // The point is in the viewport's coordinates, two pixels in from the corner, so it falls
        // inside the topmost visible block. For a wrapped line the block number is still that of
        // the whole line.
        return editor->cursorForPosition(QPoint(2, 2)).blockNumber();
    }
};

TEST_F(ViewInWindowTest, FirstChangeMovesTheTextIntoAnEditorKeepingCaretSelectionAndScroll)
{
    const std::string dir = ManyFiles("many", 300);
    Choose(dir);
    Start()->click();
    const Listing listed = Lines();
    ASSERT_EQ(listed.size(), 301u);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    const QFont font = view->font();
    view->ScrollToRow(100);
    // "file" of line 120 selected, the caret after it.
    view->SetSelection({{120, 0}, {120, tresvane::testing::AnsiBytes(listed[120]).size() - 3}});
    view->setFocus();

    // This one key has two effects to check: the text moves into the editor, and the "z" itself
    // must arrive there, in place of the selection.
    QTest::keyClick(view, Qt::Key_Z);
    QPlainTextEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(editor->parentWidget()->objectName(), QStringLiteral("Panel3"));
    // The editor has to take over the place, font and wrapping the text had, so that the switch is
    // not seen by the user.
    EXPECT_EQ(editor->geometry(), QRect(189, 1, 738, 529));
    EXPECT_EQ(editor->font(), font);
    EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(editor->tabChangesFocus());
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(TopBlock(editor), 100);

    Listing expected = listed;
    // The selection ended three bytes before the line's end, and the file names are ASCII, so the
    // last three bytes are also the last three characters. They remain behind the "z".
    expected[120] = "z" + listed[120].substr(listed[120].size() - 3);
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(editor->textCursor().blockNumber(), 120);
    EXPECT_EQ(editor->textCursor().positionInBlock(), 1);

    // Further typing goes on in the editor; the typed text is saved.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("字"));
    QApplication::sendEvent(editor, &typed);
    expected[120].insert(1, "字");
    EXPECT_EQ(Lines(), expected);
    const std::string out = m_tree.Path("edited.txt");
    SaveTo(out);
    std::string file;
    // The file holds code page bytes with CR LF after each line, the last included.
    for (const std::string &line : expected)
        file += tresvane::testing::AnsiBytes(line) + "\r\n";
    EXPECT_EQ(ReadFile(out), file);
}

TEST_F(ViewInWindowTest, BackwardSelectionAndScrollOfAWrappedViewAreKept)
{
    // Two nested names of 60 characters make the listed paths long enough to wrap, so that screen
    // rows and lines no longer agree.
    const std::string dir = m_tree.Dir(std::string(60, 'd') + "/" + std::string(60, 'e'));
    for (int i = 0; i < 100; ++i)
        m_tree.File(std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + std::to_string(i));
    Choose(dir);
    Start()->click();
    app::OutputView *view = StoreView();
    view->ScrollToRow(40);
    view->SetSelection({{45, 10}, {44, 5}});
    QTest::keyClick(view, Qt::Key_Delete);
    QPlainTextEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TopBlock(editor), 40);
    const QTextCursor caret = editor->textCursor();
    EXPECT_EQ(caret.blockNumber(), 44);
    EXPECT_EQ(caret.positionInBlock(), 5);
    // The directory and its 100 files make 101 lines, and the deletion across one line end leaves
    // 100.
    EXPECT_EQ(Lines().size(), 100u); // lines 44 and 45 joined
}

TEST_F(ViewInWindowTest, HorizontalScrollOfAnUnwrappedViewIsKept)
{
    const std::string dir = m_tree.Dir("wide");
    for (int i = 0; i < 50; ++i)
        m_tree.File("wide/" + std::to_string(i) + std::string(200, 'w'));
    Choose(dir);
    Start()->click();
    m_window->SetLineWrap(false);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    QScrollBar *bar = view->horizontalScrollBar();
    // The range must reach well past 300. A smaller maximum would clamp the value set next, and
    // the comparison after the switch would prove nothing.
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(300);
    // The caret goes where the user clicks, inside what the view shows.
    const QPoint click(view->viewport()->width() / 2, view->RowHeight() * 5 / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
    const QPoint other(view->viewport()->width() / 3, view->RowHeight() * 15 / 2);
    // Read before the change, while the view still shows the text. The byte offset is then turned
    // into UTF-16 units, the unit positionInBlock() counts in.
    const text::TextPosition shown = view->PositionAt(other);
    const std::size_t shownColumn
            = text::Utf16Offset(view->Store().Line(shown.line).Bytes(), shown.offset);
    QTest::keyClick(view, Qt::Key_Z);

    QPlainTextEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(editor->horizontalScrollBar()->value(), 300);
    // The same text shows at the same place, a character either way.
    const QTextCursor there = editor->cursorForPosition(other);
    EXPECT_EQ(static_cast<std::size_t>(there.blockNumber()), shown.line);
    EXPECT_NEAR(static_cast<double>(there.positionInBlock()), static_cast<double>(shownColumn),
                1.0);
}

TEST_F(ViewInWindowTest, SwitchOfALongListingKeepsPlacesFarIntoItsText)
{
    // Enough text that it reaches the editor in several pieces, with double-byte characters
    // before the places taken.
    const std::string dir = m_tree.Dir("long");
    for (int i = 0; i < 3000; ++i)
        m_tree.File("long/长名字" + std::string(40, 'x') + std::to_string(i));
    Choose(dir);
    Start()->click();
    const Listing listed = Lines();
    ASSERT_EQ(listed.size(), 3001u);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    const Qt::ScrollBarPolicy policy = view->verticalScrollBarPolicy();
    // From after "名" of line 2500 to before "字" of line 2900.
    const auto at = [&](std::size_t line, const char *character) {
        // Gives the byte offset in the code page, which a selection takes. Adding 2 for "名" steps
        // over its two bytes to the place behind it.
        return tresvane::testing::AnsiBytes(listed[line])
                .find(tresvane::testing::AnsiBytes(character));
    };
    view->SetSelection({{2900, at(2900, "字")}, {2500, at(2500, "名") + 2}});
    view->ScrollToRow(2490);
    QTest::keyClick(view, Qt::Key_Z);

    QPlainTextEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TopBlock(editor), 2490);
    const std::size_t name = listed[2500].find("名") + std::string("名").size();
    Listing expected(listed.begin(), listed.begin() + 2500);
    expected.push_back(listed[2500].substr(0, name) + "z"
                       + listed[2900].substr(listed[2900].find("字")));
    expected.insert(expected.end(), listed.begin() + 2901, listed.end());
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(editor->textCursor().blockNumber(), 2500);
    // The expected column comes from a UTF-16 string, as 名 counts as one unit there but three
    // bytes in the UTF-8 of the expected line. The + 1 takes in the "z".
    EXPECT_EQ(editor->textCursor().positionInBlock(),
              QString::fromStdString(expected[2500].substr(0, name + 1)).size());
    EXPECT_EQ(editor->verticalScrollBarPolicy(), policy);
    EXPECT_TRUE(editor->verticalScrollBar()->isVisible());
}

TEST_F(ViewInWindowTest, StartAfterAnEditGoesBackToTheStore)
{
    m_tree.File("a");
    m_tree.Dir("sub");
    Choose(m_tree.Root());
    Start()->click();
    const Listing listed = Lines();
    // Return at the start of the text adds an empty line, so the listing is one line longer.
    QTest::keyClick(View(), Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Lines().size(), listed.size() + 1);

    // Start asks about unsaved edits before it lists again, so the answer has to be waiting.
    m_recorder.unsavedEditsAnswers = {app::UnsavedEditsAnswer::Discard}; // the edit may go
    Start()->click();
    ASSERT_NE(StoreView(), nullptr);
    EXPECT_TRUE(StoreView()->isVisible());
    // Hiding the editor would not be enough: no such child may remain in the window.
    EXPECT_EQ(m_window->findChildren<QPlainTextEdit *>().size(), 0);
    EXPECT_EQ(Lines(), listed);
    // ... and the next change switches again.
    QTest::keyClick(View(), Qt::Key_Q);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Lines().front(), "q" + listed.front());
}

TEST_F(ViewInWindowTest, LinesTheWalkAddsAfterAnEditNeverJoinTheTypedLine)
{
    ManyFiles("sub", 3);
    Choose(m_tree.Root());
    // The edit happens inside Start's click, while the walk is under way, so the lines listed
    // later meet a text that is already in the editor. A failed assertion in the lambda leaves the
    // lambda, not the test.
    AtFirstPump([this] {
        QTest::keyClick(View(), Qt::Key_X);
        QPlainTextEdit *editor = Editor();
        ASSERT_NE(editor, nullptr);
        editor->moveCursor(QTextCursor::End);
        editor->insertPlainText(QStringLiteral("typed"));
    });
    Start()->click();
    const Listing lines = Lines();
    // Six lines: the root, "sub", the typed line and the three files.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "x" + m_tree.Root());
    // The walk had written the subdirectory's line before the first pump.
    EXPECT_EQ(lines[1], DirLine(m_tree.Root(), "sub"));
    EXPECT_EQ(lines[2], "typed");
    // rfind with position 0 tests for a prefix. The number after "file" is left open, so the order
    // of the files does not matter.
    EXPECT_EQ(lines[3].rfind(FileLine(m_tree.Root() + "/sub", "file"), 0), 0u) << lines[3];
}

TEST_F(ViewInWindowTest, SaveOfTheListingEqualsTheListersOutput)
{
    m_tree.File("a.txt");
    m_tree.File("目录/文件.txt");
    m_tree.File("目录/深/x");
    m_tree.Dir("empty");
    m_tree.File(std::string(200, 'n'));
    Choose(m_tree.Root());
    Start()->click();
    ASSERT_NE(StoreView(), nullptr);
    // The file goes outside the listed tree. Inside it, the lister, which runs after the save,
    // would list the saved file too and the outputs would differ. The process id keeps concurrent
    // runs apart.
    const std::string saved
            = m_tree.Path("../" + std::string("window-") + std::to_string(::getpid()));
    SaveTo(saved);

    const std::string listed = saved + ".list";
    const pid_t child = ::fork();
    // execl returns only on failure. The child then leaves by _exit, without running the exit
    // handlers it shares with the parent, and 127 fails the status check below.
    if (child == 0) {
        ::execl(TRESVANE_LIST, TRESVANE_LIST, m_tree.Root().c_str(), "-o", listed.c_str(),
                static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string windowFile = ReadFile(saved);
    const std::string listerFile = ReadFile(listed);
    ::unlink(saved.c_str());
    ::unlink(listed.c_str());
    EXPECT_EQ(windowFile, listerFile);
    EXPECT_NE(windowFile.find(tresvane::testing::AnsiBytes("文件.txt\r\n")), std::string::npos);
    // Eight lines: the root, a.txt, the long name, empty, 目录, 文件.txt, 深 and x.
    EXPECT_EQ(std::count(windowFile.begin(), windowFile.end(), '\n'), 8);
}

TEST_F(ViewInWindowTest, CaptionCountsTheLinesDuringAWalkAndTellsHowItEnded)
{
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 7),
              QStringLiteral("T - 已列出 7 行"));
    // 999 and 1000 stand on either side of the first grouping comma.
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 999),
              QStringLiteral("T - 已列出 999 行"));
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 1000),
              QStringLiteral("T - 已列出 1,000 行"));
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 1234567),
              QStringLiteral("T - 已列出 1,234,567 行"));

    const QString caption = m_window->Caption();
    // The caption is escaped so that characters special to a pattern match as themselves. The
    // number may not begin with 0, so a caption telling of no lines fails.
    const QRegularExpression progress(QRegularExpression::escape(caption)
                                      + QStringLiteral(" - 已列出 [1-9][0-9,]* 行"));
    // With no interval to wait for, even this short walk gets to show progress captions.
    m_window->SetCaptionInterval(std::chrono::milliseconds(0));
    const std::string locked = m_tree.Dir("locked");
    m_tree.File("locked/inside");
    ManyFiles("files", 20);
    m_tree.File("top"); // a file line comes first, with a message pump before it
    // The order matters: "end" runs first, when the title is still the plain caption. Resetting it
    // then changes nothing and sends no signal, while the later walks begin with one title more,
    // which is dropped below.
    for (const char *ending : {"end", "stop", "error"}) {
        SCOPED_TRACE(ending);
        const std::string how = ending;
        ::chmod(locked.c_str(), how == "error" ? 0 : 0755);
        QStringList titles;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        // The slot writes to this round's titles, so the connection is cut before the list goes
        // out of scope.
        const auto connection = QObject::connect(m_window.get(), &QWidget::windowTitleChanged,
                                                 [&](const QString &title) { titles << title; });
        AtFirstPump([&] {
            // The cursor has to be read during the walk, as it is back to the I-beam once Start's
            // click returns.
            cursor = View()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"))
                             ->cursor()
                             .shape();
            if (how == "stop")
                Stop()->click();
        });
        Choose(how == "end" ? m_tree.Path("files") : m_tree.Root());
        {
            // Permission bits do not hold back a privileged process, so a locked directory gives
            // an error only with privileges dropped. The block limits that to the walk.
            AsUnprivileged nobody;
            Start()->click();
        }
        QObject::disconnect(connection);
        // Start drops what the caption told of the walk before.
        if (how != "end") {
            ASSERT_FALSE(titles.empty());
            EXPECT_EQ(titles.front(), caption);
            titles.pop_front();
        }
        ASSERT_GE(titles.size(), 2);
        // All titles but the last must be progress captions; the last tells of the ending and is
        // compared on its own.
        for (qsizetype i = 0; i + 1 < titles.size(); ++i)
            EXPECT_TRUE(progress.match(titles[i]).hasMatch()) << titles[i].toStdString();
        // After it, the caption tells how the walk ended and how many lines it listed; an
        // error tells in its own report.
        const auto lines = static_cast<std::uint64_t>(Lines().size());
        const QString ended = how == "end" ? QString::fromStdString(
                                      session::CompletedCaption(caption.toStdString(), lines))
                              : how == "stop" ? QString::fromStdString(
                                        session::StoppedCaption(caption.toStdString(), lines))
                                              : caption;
        EXPECT_EQ(titles.back(), ended);
        EXPECT_EQ(m_window->windowTitle(), ended);
        EXPECT_EQ(cursor, Qt::BusyCursor);
        EXPECT_EQ(View()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"))
                          ->cursor()
                          .shape(),
                  Qt::IBeamCursor);
    }
    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("File access denied.")});
}

TEST_F(ViewInWindowTest, CaptionKeepsHowTheWalkEndedUntilTheTextIsEdited)
{
    m_tree.File("a.txt");
    m_tree.File("b.txt");
    Choose(m_tree.Root());
    const QString caption = m_window->Caption();
    // Three lines: the root and the two files.
    const QString completed
            = QString::fromStdString(session::CompletedCaption(caption.toStdString(), 3));
    Start()->click();
    EXPECT_EQ(m_window->windowTitle(), completed);
    // Scrolling, selecting and copying change nothing.
    QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_window->windowTitle(), completed);

    // The first change, which the editor takes over, and each one after it.
    QTest::keyClicks(View(), QStringLiteral("x"));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(m_window->windowTitle(), caption);
    m_recorder.unsavedEditsAnswers = {app::UnsavedEditsAnswer::Discard};
    Start()->click();
    ASSERT_EQ(Editor(), nullptr);
    // The discarded "x" leaves nothing behind: the new walk reports three lines again, and the
    // next change must clear that caption once more.
    EXPECT_EQ(m_window->windowTitle(), completed);
    QTest::keyClicks(View(), QStringLiteral("y"));
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(m_window->windowTitle(), caption);
}

} // namespace
} // namespace tresvane::testing
