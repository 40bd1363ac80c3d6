// The output view in the window: edits in place keeping the scroll and moving the caret on, a
// walk's lines arriving while the user edits, the capacity over edits, Save of the listing as the
// lister writes it, and the caption during a walk.

#include "platform/codepage.h"
#include "session/messages.h"
#include "support/narrow.h"
#include "text/narrow_text.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <sys/wait.h>

namespace tresvane::testing {
namespace {

using Listing = std::vector<std::string>;

// Edits the listing in the window's output view and checks the text, caret, scroll position,
// caption and saved file that result. Tests list a tree with Start, place the caret or a
// selection, send keys to the view and compare Lines with the listing they expect. Positions are a
// line and an offset in narrow bytes, while Lines gives UTF-8, so the same place in a line with
// Chinese characters has two different offsets, and AnsiBytes converts between the forms.
// Questions the window would ask are answered from queues in m_recorder, which must be filled
// before the click that raises them; edits during a walk go through AtFirstPump.
class ViewInWindowTest : public WindowTest
{
protected:
    void SaveTo(const std::string &path)
    {
        // Both answers are queued before the click, because Save asks for the path, and about
        // replacing a file, while the click is being handled.
        m_recorder.saveAnswers.push_back(QString::fromStdString(path));
        m_recorder.replaceAnswers.push_back(true);
        Save()->click();
    }

    // A directory of `count` files.
    std::string ManyFiles(const std::string &name, int count)
    {
        // The listing of this directory has count + 1 lines, the first being its own path.
        const std::string dir = m_tree.Dir(name);
        for (int i = 0; i < count; ++i)
            m_tree.File(name + "/file" + std::to_string(i));
        return dir;
    }
};

TEST_F(ViewInWindowTest, AnEditInPlaceKeepsTheScrollAndTheCaretMovesOnFromIt)
{
    const std::string dir = ManyFiles("many", 300);
    Choose(dir);
    Start()->click();
    const Listing listed = Lines();
    ASSERT_EQ(listed.size(), 301u);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    // Font and geometry are taken before the key, to show afterwards that the edit changed
    // neither.
    const QFont font = view->font();
    const QRect geometry = view->geometry();
    view->ScrollToRow(100);
    // "file" of line 120 selected, the caret after it.
    view->SetSelection({{120, 0}, {120, tresvane::testing::AnsiBytes(listed[120]).size() - 3}});
    view->setFocus();

    QTest::keyClick(view, Qt::Key_Z);
    // The view itself took the key: nothing took its place.
    EXPECT_EQ(StoreView(), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), geometry);
    EXPECT_EQ(view->font(), font);
    EXPECT_TRUE(view->LineWrap());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(view->TopRow().first, 100u);

    Listing expected = listed;
    // The "z" replaces all but the last three bytes of the line. Those are ASCII, so the same
    // count cuts the UTF-8 text here and the narrow bytes in the selection at the same place.
    expected[120] = "z" + listed[120].substr(listed[120].size() - 3);
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(view->CurrentSelection().cursor, (text::TextPosition {120, 1}));
    EXPECT_TRUE(view->CurrentSelection().Empty());

    // Further typing goes on at the caret; the typed text is saved.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("字"));
    QApplication::sendEvent(view, &typed);
    // The caret is after the one-byte "z", so index 1 is right in UTF-8 as well.
    expected[120].insert(1, "字");
    EXPECT_EQ(Lines(), expected);
    const std::string out = m_tree.Path("edited.txt");
    SaveTo(out);
    std::string file;
    // The file holds the narrow form of each line with CR LF after it, the last line included.
    for (const std::string &line : expected)
        file += tresvane::testing::AnsiBytes(line) + "\r\n";
    EXPECT_EQ(ReadFile(out), file);
}

TEST_F(ViewInWindowTest, BackwardSelectionDeletedKeepsTheScrollOfAWrappedView)
{
    // A line's prefix is as wide as the path above it, so two components of 60 characters give
    // every file line well over 120 characters for the view to wrap.
    const std::string dir = m_tree.Dir(std::string(60, 'd') + "/" + std::string(60, 'e'));
    for (int i = 0; i < 100; ++i)
        m_tree.File(std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + std::to_string(i));
    Choose(dir);
    Start()->click();
    app::OutputView *view = StoreView();
    view->ScrollToRow(40);
    view->setFocus();
    view->SetSelection({{45, 10}, {44, 5}});
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(view->TopRow().first, 40u);
    EXPECT_EQ(view->CurrentSelection().cursor, (text::TextPosition {44, 5}));
    EXPECT_TRUE(view->CurrentSelection().Empty());
    EXPECT_EQ(Lines().size(), 100u); // lines 44 and 45 joined
}

TEST_F(ViewInWindowTest, HorizontalScrollOfAnUnwrappedViewIsKept)
{
    const std::string dir = m_tree.Dir("wide");
    for (int i = 0; i < 50; ++i)
        m_tree.File("wide/" + std::to_string(i) + std::string(200, 'w'));
    Choose(dir);
    Start()->click();
    // Wrapping is turned off after the listing is there; a wrapped view would have no width to
    // scroll over.
    m_window->SetLineWrap(false);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    QScrollBar *bar = view->horizontalScrollBar();
    // The range has to reach past the 300 set next, or the bar would cut the value down.
    ASSERT_GT(bar->maximum(), 400);
    bar->setValue(300);
    // The caret goes where the user clicks, inside what the view shows.
    const QPoint click(view->viewport()->width() / 2, view->RowHeight() * 5 / 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, click);
    // The middle of the eighth row, y = 120 in the same example. It is not the row being edited,
    // so the text there must not move at all.
    const QPoint other(view->viewport()->width() / 3, view->RowHeight() * 15 / 2);
    // Taken before the key is typed, to be compared with the position at the same point
    // afterwards.
    const text::TextPosition shown = view->PositionAt(other);
    QTest::keyClick(view, Qt::Key_Z);

    EXPECT_FALSE(view->LineWrap());
    EXPECT_EQ(bar->value(), 300);
    // The same text shows at the same place.
    EXPECT_EQ(view->PositionAt(other), shown);
}

TEST_F(ViewInWindowTest, AnEditFarIntoALongListingKeepsItsPlaces)
{
    // Double-byte characters before the places taken.
    const std::string dir = m_tree.Dir("long");
    for (int i = 0; i < 3000; ++i)
        m_tree.File("long/长名字" + std::string(40, 'x') + std::to_string(i));
    Choose(dir);
    Start()->click();
    const Listing listed = Lines();
    ASSERT_EQ(listed.size(), 3001u);
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    // The listing must be longer than the view, or keeping the scroll would prove nothing.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    // From after "名" of line 2500 to before "字" of line 2900.
    const auto at = [&](std::size_t line, const char *character) {
        return tresvane::testing::AnsiBytes(listed[line])
                .find(tresvane::testing::AnsiBytes(character));
    };
    view->SetSelection({{2900, at(2900, "字")}, {2500, at(2500, "名") + 2}});
    view->ScrollToRow(2490);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z);

    EXPECT_EQ(view->TopRow().first, 2490u);
    // The same place in UTF-8, where "名" takes three bytes; hence its size is asked for and not
    // written as 2.
    const std::size_t name = listed[2500].find("名") + std::string("名").size();
    Listing expected(listed.begin(), listed.begin() + 2500);
    expected.push_back(listed[2500].substr(0, name) + "z"
                       + listed[2900].substr(listed[2900].find("字")));
    expected.insert(expected.end(), listed.begin() + 2901, listed.end());
    EXPECT_EQ(Lines(), expected);
    // Two bytes for "名" and one for the "z" put the caret just after the typed character.
    EXPECT_EQ(view->CurrentSelection().cursor, (text::TextPosition {2500, at(2500, "名") + 3}));
    QApplication::processEvents();
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // The scroll range lost the rows of the lines taken away.
    EXPECT_LT(view->verticalScrollBar()->maximum(),
              static_cast<int>(expected.size()) * view->RowHeight());
}

TEST_F(ViewInWindowTest, StartAfterAnEditListsAnewWithoutTheEditsOrTheirHistory)
{
    m_tree.File("a");
    m_tree.Dir("sub");
    Choose(m_tree.Root());
    Start()->click();
    const Listing listed = Lines();
    View()->setFocus();
    // The caret is at the start of the text, so Return adds an empty line above the listing.
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_EQ(Lines().size(), listed.size() + 1);

    // Start asks before it throws away edited text, so the answer has to be waiting before the
    // click.
    m_recorder.unsavedEditsAnswers = {app::UnsavedEditsAnswer::Discard}; // the edit may go
    Start()->click();
    ASSERT_NE(StoreView(), nullptr);
    EXPECT_TRUE(StoreView()->isVisible());
    EXPECT_EQ(Lines(), listed);
    // An undo kept from the old listing would apply its positions to the new text.
    EXPECT_FALSE(StoreView()->Text().CanUndo());
    EXPECT_FALSE(StoreView()->Text().Modified());
    // ... and the next change edits again.
    QTest::keyClick(View(), Qt::Key_Q);
    // The new listing also puts the caret back at the start, where the "q" goes in.
    EXPECT_EQ(Lines().front(), "q" + listed.front());
}

TEST_F(ViewInWindowTest, LinesTheWalkAddsWhileTheUserTypesComeAfterTheTypedLine)
{
    ManyFiles("sub", 3);
    Choose(m_tree.Root());
    AtFirstPump([this] {
        View()->setFocus();
        QTest::keyClick(View(), Qt::Key_X);
        // Every line so far ends with a break, so the end of the text is an empty third line.
        // "typed" fills it and leaves it without a break, and the walk must not write its next
        // line onto the end of it.
        QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(View(), QStringLiteral("typed"));
    });
    Start()->click();
    const Listing lines = Lines();
    // The root, "sub", the typed line and the three files.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "x" + m_tree.Root());
    // The walk had written the subdirectory's line before the first pump.
    EXPECT_EQ(lines[1], DirLine(m_tree.Root(), "sub"));
    EXPECT_EQ(lines[2], "typed");
    EXPECT_EQ(lines[3].rfind(FileLine(m_tree.Root() + "/sub", "file"), 0), 0u) << lines[3];
    // The caret stayed in the typed line, where typing goes on; the walk's lines are no edit to
    // undo.
    app::OutputView *view = StoreView();
    EXPECT_EQ(view->CurrentSelection().cursor, (text::TextPosition {2, 5}));
    QTest::keyClicks(View(), QStringLiteral("!"));
    EXPECT_EQ(Lines()[2], "typed!");
    EXPECT_EQ(Lines().size(), 6u);
    // Three undos take back all that was typed: the "!", the word and the "x". The walk's lines
    // came in between and must stay.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    const Listing undone = Lines();
    // The typed line is gone together with the break the walk put after it; the root, "sub" and
    // the three files remain.
    ASSERT_EQ(undone.size(), 5u);
    EXPECT_EQ(undone[0], m_tree.Root());
    EXPECT_EQ(undone[2].rfind(FileLine(m_tree.Root() + "/sub", "file"), 0), 0u) << undone[2];
    EXPECT_FALSE(view->Text().Modified());
}

TEST_F(ViewInWindowTest, AnEditPastTheCapacityIsRefusedWithABeepAndChangesNothing)
{
    m_tree.File("a.txt");
    Choose(m_tree.Root());
    Start()->click();
    app::OutputView *view = StoreView();
    const std::uint64_t length = view->Text().Length();
    // Leaves room for exactly three more bytes, which "abc" then uses up.
    m_window->SetViewCapacity(static_cast<qsizetype>(length + 3));
    int beeps = 0;
    // A counter takes the place of the sound, so refusals can be counted.
    view->SetBeep([&beeps] { ++beeps; });
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("abc"));
    EXPECT_EQ(view->Text().Length(), length + 3);
    EXPECT_EQ(beeps, 0);
    const Listing full = Lines();
    QTest::keyClick(view, Qt::Key_D); // one byte too many
    QTest::keyClick(view, Qt::Key_Return);
    // A paste is refused whole: the text is checked below to be just as it was, with no part of
    // "pasted" in it.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    // One beep for each refused action: the letter, the line break and the paste.
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(Lines(), full);
    EXPECT_EQ(view->Text().Length(), length + 3);
    // What takes nothing more goes in: a character in place of one selected.
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_E);
    EXPECT_EQ(Lines().front(), "abe" + m_tree.Root());
    EXPECT_EQ(beeps, 3);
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
    // The file goes next to the tree and not into it, or the lister, which runs after the save,
    // would list it too. The process number keeps runs side by side apart.
    const std::string saved
            = m_tree.Path("../" + std::string("window-") + std::to_string(::getpid()));
    SaveTo(saved);

    const std::string listed = saved + ".list";
    // The lister runs as a program of its own. If it cannot be started, the child leaves through
    // _exit with 127, which skips the exit handlers it inherited, and the status check below
    // fails.
    const pid_t child = ::fork();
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
    // Two files could be equal and both wrong, so a Chinese name is looked for in its narrow form
    // with the CR LF after it.
    EXPECT_NE(windowFile.find(tresvane::testing::AnsiBytes("文件.txt\r\n")), std::string::npos);
    // The root, "a.txt", the long name, "目录", "文件.txt", "深", "x" and "empty" make eight lines.
    EXPECT_EQ(std::count(windowFile.begin(), windowFile.end(), '\n'), 8);
}

TEST_F(ViewInWindowTest, CaptionCountsTheLinesDuringAWalkAndTellsHowItEnded)
{
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 7),
              QStringLiteral("T - 已列出 7 行"));
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 999),
              QStringLiteral("T - 已列出 999 行"));
    // Commas group the digits by threes, so 1000 is the first count to get one.
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 1000),
              QStringLiteral("T - 已列出 1,000 行"));
    EXPECT_EQ(app::TFMain::ProgressCaption(QStringLiteral("T"), 1234567),
              QStringLiteral("T - 已列出 1,234,567 行"));

    const QString caption = m_window->Caption();
    // The caption is escaped because it may hold characters with a meaning in a pattern. The first
    // digit may not be 0, so a count of no lines would not match.
    const QRegularExpression progress(QRegularExpression::escape(caption)
                                      + QStringLiteral(" - 已列出 [1-9][0-9,]* 行"));
    // With no interval to wait out, even these short walks change the caption while they run.
    m_window->SetCaptionInterval(std::chrono::milliseconds(0));
    const std::string locked = m_tree.Dir("locked");
    m_tree.File("locked/inside");
    ManyFiles("files", 20);
    m_tree.File("top"); // a file line comes first, with a message pump before it
    // The order matters: "end" runs first, when the caption holds nothing of an earlier walk. The
    // other two find the ending of the pass before, which is why they expect one more title at the
    // front.
    for (const char *ending : {"end", "stop", "error"}) {
        SCOPED_TRACE(ending);
        const std::string how = ending;
        ::chmod(locked.c_str(), how == "error" ? 0 : 0755);
        QStringList titles;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        const auto connection = QObject::connect(m_window.get(), &QWidget::windowTitleChanged,
                                                 [&](const QString &title) { titles << title; });
        // The cursor has to be read during the walk, as it is back to normal when the click
        // returns. The scroll area's viewport is the widget that carries it.
        AtFirstPump([&] {
            cursor = View()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"))
                             ->cursor()
                             .shape();
            if (how == "stop")
                Stop()->click();
        });
        Choose(how == "end" ? m_tree.Path("files") : m_tree.Root());
        {
            AsUnprivileged nobody;
            Start()->click();
        }
        // The slot writes to titles, which belongs to this pass; left connected, it would be
        // called in the next pass with the list gone.
        QObject::disconnect(connection);
        // Start drops what the caption told of the walk before.
        if (how != "end") {
            ASSERT_FALSE(titles.empty());
            EXPECT_EQ(titles.front(), caption);
            titles.pop_front();
        }
        // At least one count and the final title; with fewer the loop below would check nothing.
        ASSERT_GE(titles.size(), 2);
        for (qsizetype i = 0; i + 1 < titles.size(); ++i)
            EXPECT_TRUE(progress.match(titles[i]).hasMatch()) << titles[i].toStdString();
        // After it, the caption tells how the walk ended and how many lines it listed; an
        // error tells in its own report.
        const auto lines = static_cast<std::uint64_t>(Lines().size());
        // Only a completed or a stopped walk leaves its count in the caption. After an error the
        // plain caption comes back.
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
    // The three passes share the recorder, so this also shows that neither the completed nor the
    // stopped walk reported an error.
    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("File access denied.")});
}

TEST_F(ViewInWindowTest, CaptionKeepsHowTheWalkEndedUntilTheTextIsEdited)
{
    m_tree.File("a.txt");
    m_tree.File("b.txt");
    Choose(m_tree.Root());
    const QString caption = m_window->Caption();
    // Three lines: the root and its two files.
    const QString completed
            = QString::fromStdString(session::CompletedCaption(caption.toStdString(), 3));
    Start()->click();
    EXPECT_EQ(m_window->windowTitle(), completed);
    // Scrolling, selecting and copying change nothing.
    QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_window->windowTitle(), completed);

    // The first change, and each one after it.
    QTest::keyClicks(View(), QStringLiteral("x"));
    ASSERT_TRUE(StoreView()->Text().Modified());
    EXPECT_EQ(m_window->windowTitle(), caption);
    // The text was edited, so this Start asks first; the answer lets the "x" go.
    m_recorder.unsavedEditsAnswers = {app::UnsavedEditsAnswer::Discard};
    Start()->click();
    ASSERT_FALSE(StoreView()->Text().Modified());
    EXPECT_EQ(m_window->windowTitle(), completed);
    // The new listing counts as unmodified, so its first edit must clear the caption again, as the
    // first edit of the old listing did.
    QTest::keyClicks(View(), QStringLiteral("y"));
    ASSERT_TRUE(StoreView()->Text().Modified());
    EXPECT_EQ(m_window->windowTitle(), caption);
}

} // namespace
} // namespace tresvane::testing
