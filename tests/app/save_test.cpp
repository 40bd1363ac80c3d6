// Save through the real window: the file's bytes, the replace question and failed writes.

#include "platform/codepage.h"
#include "support/narrow.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>

namespace tresvane::testing {
namespace {

// The system's reason for `error` as the report gives it: in the language of the user's locale.
QString Reason(int error)
{
    // strerror gives bytes in the encoding of the current C locale, so they are decoded as local
    // 8-bit text and not as UTF-8.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Each test sets up a folder, queues the user's answers in m_recorder and clicks the real Save
// button. The results are then read from the disk and from the questions and errors the recorder
// collected. The clicks run to their end before they return, so the checks can follow at once.
class SaveTest : public WindowTest
{
protected:
    // Saves the view to `path` through Button1, answering the dialogs as given.
    void SaveTo(const std::string &path, std::deque<bool> replaceAnswers = {})
    {
        // The answers must be in place before the click, because the dialogs come up while the
        // click is still running.
        m_recorder.saveAnswers.push_back(QString::fromStdString(path));
        // Assigned, not appended, so a replace answer left from an earlier save cannot answer a
        // question of this one. With the default, nothing is queued.
        m_recorder.replaceAnswers = std::move(replaceAnswers);
        Save()->click();
    }

    std::vector<std::string> FilesIn(const std::string &dir) const
    {
        std::vector<std::string> names;
        // Hidden names are listed too, so a temporary file that a save left behind shows up in the
        // comparisons. The iterator's order is unspecified, hence the sort.
        for (const auto &entry : std::filesystem::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SaveTest, EmptyViewGivesAnEmptyFile)
{
    const std::string out = m_tree.Path("out.txt");
    SaveTo(out);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(ReadFile(out), "");
    EXPECT_TRUE(m_recorder.errors.empty());
    EXPECT_TRUE(m_recorder.replaceQuestions.empty());
}

TEST_F(SaveTest, WritesTheListingInTheNarrowCodePageWithCrLfAfterEveryLine)
{
    const std::string dir = m_tree.Dir("列表");
    m_tree.File("列表/文件.txt");
    Choose(dir);
    Start()->click();
    const std::string out = m_tree.Path("out.txt");
    SaveTo(out);

    // Spelled out mark by mark, so the expected text does not depend on the FileLine helper that
    // other tests use.
    const std::string fileLine
            = Under(m_tree.Root()) + "|" + std::string(4, ' ') + " ├" + "─────" + "文件.txt";
    const std::string expected = tresvane::testing::AnsiBytes(dir) + "\r\n"
                                 + tresvane::testing::AnsiBytes(fileLine) + "\r\n";
    // This comparison relies on AnsiBytes for the expected bytes. The two searches after it use
    // literal bytes, so they would still catch a wrong conversion that the helper shared with the
    // program.
    EXPECT_EQ(ReadFile(out), expected);
    // The marks and names are GBK: "├" is A9 C0, "─" is A9 A4, "文" is CE C4.
    EXPECT_NE(ReadFile(out).find("\xA9\xC0\xA9\xA4"), std::string::npos);
    EXPECT_NE(ReadFile(out).find("\xCE\xC4"), std::string::npos);
}

TEST_F(SaveTest, StoppedWalkSavesTheLinesWrittenSoFar)
{
    for (const char *name : {"one", "two", "three"})
        m_tree.File(name);
    Choose(m_tree.Root());
    // Has to be set before Start is clicked, since that click returns only when the walk is over.
    // Stop is then pressed from inside the walk.
    AtFirstPump([this] { Stop()->click(); });
    Start()->click();
    const std::string out = m_tree.Path("stopped.txt");
    SaveTo(out);
    const auto lines = Lines();
    // The folder's own line and one file. A full walk would give four lines, for the folder and
    // its three files.
    ASSERT_EQ(lines.size(), 2u);
    // Only the second line holds marks that need converting; the first is the folder's path and is
    // compared as it stands.
    EXPECT_EQ(ReadFile(out), lines[0] + "\r\n" + tresvane::testing::AnsiBytes(lines[1]) + "\r\n");
}

TEST_F(SaveTest, KeepsTheUsersEditsAndALastLineWithoutBreak)
{
    m_tree.File("a");
    Choose(m_tree.Root());
    Start()->click();
    // Typing at the start of the view: a line of its own, a line break typed inside the first
    // line, and the final line break taken away at the end of the text.
    QWidget *view = View();
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(view, QStringLiteral("no"));
    // Shift+Return and the plain Return below must both be saved as CR LF, so the typed keys come
    // out as "no\r\nte\r\n" in front of the folder's path.
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(view, QStringLiteral("te"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Backspace); // the final line break
    // Makes sure that Backspace really took the final break away. Otherwise the comparison below
    // would not be testing a last line without one.
    ASSERT_FALSE(StoreView()->Text().FinalLineBreak());
    const std::string out = m_tree.Path("edited.txt");
    SaveTo(out);
    EXPECT_EQ(ReadFile(out), "no\r\nte\r\n" + m_tree.Root() + "\r\n"
                                     + tresvane::testing::AnsiBytes(FileLine(m_tree.Root(), "a")));
    // A successful save marks the text as unmodified, so closing the window has no edits to ask
    // about.
    EXPECT_FALSE(StoreView()->Text().Modified());

    // A last line typed after the final line break is written without one after it.
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("end"));
    // The file exists since the first save, so this one needs a yes to the replace question.
    SaveTo(out, {true});
    EXPECT_EQ(ReadFile(out), "no\r\nte\r\n" + m_tree.Root() + "\r\n"
                                     + tresvane::testing::AnsiBytes(FileLine(m_tree.Root(), "a"))
                                     + "\r\nend");
}

TEST_F(SaveTest, AsksBeforeReplacingAndThenReplacesTheWholeFile)
{
    // Longer than the listing that replaces it: if the new text were written over the old without
    // cutting the file, the remaining x characters would show in the last comparison.
    const std::string out = m_tree.File("old.txt", std::string(1000, 'x'));
    const std::string dir = m_tree.Dir("d");
    Choose(dir);
    Start()->click();

    SaveTo(out, {false});
    EXPECT_EQ(m_recorder.replaceQuestions, std::vector<QString> {QString::fromStdString(out)});
    EXPECT_EQ(ReadFile(out), std::string(1000, 'x'));

    SaveTo(out, {true});
    // The recorder keeps its questions from one save to the next, so this counts the refused one
    // as well.
    EXPECT_EQ(m_recorder.replaceQuestions.size(), 2u);
    EXPECT_EQ(ReadFile(out), dir + "\r\n");
    EXPECT_EQ(FilesIn(m_tree.Root()), (std::vector<std::string> {"d", "old.txt"}));
}

TEST_F(SaveTest, OffersThePreviousFileFromTheSecondSaveOnAndCancelChangesNothing)
{
    const std::string out = m_tree.Path("first.txt");
    SaveTo(out);
    Save()->click(); // cancelled: no answer
    // Nothing has been listed in this test, so the first save has no name to offer and passes an
    // empty path.
    EXPECT_EQ(m_recorder.saveInitialPaths,
              (std::vector<QString> {QString(), QString::fromStdString(out)}));
    EXPECT_EQ(FilesIn(m_tree.Root()), std::vector<std::string> {"first.txt"});
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST_F(SaveTest, FirstSaveOffersTheListedDirectorysNameBesideItThenThePreviousFile)
{
    const std::string photos = m_tree.Dir("照片 2024");
    const std::string other = m_tree.Dir("other");
    Choose(photos);
    Start()->click();
    // The offered name must follow the folder that was listed, not the one now selected, so both
    // saves before the next Start offer "照片 2024.txt".
    Choose(other); // chosen, not listed
    Save()->click(); // cancelled
    const std::string saved = m_tree.Path("saved.txt");
    SaveTo(saved);
    Start()->click(); // the listing of "other"
    Save()->click();
    // The cancelled save leaves the offer unchanged. The completed one sets it to saved.txt, and
    // that wins over the new listing of "other".
    EXPECT_EQ(m_recorder.saveInitialPaths,
              (std::vector<QString> {QString::fromStdString(photos + ".txt"),
                                     QString::fromStdString(photos + ".txt"),
                                     QString::fromStdString(saved)}));
}

TEST_F(SaveTest, FileThatCannotBeCreatedIsReported)
{
    // The folder "missing" is never made, so creating the file fails with ENOENT.
    const std::string out = m_tree.Path("missing/out.txt");
    SaveTo(out);
    EXPECT_EQ(m_recorder.errors,
              std::vector<QString> {QStringLiteral("Cannot create file \"%1\". %2.")
                                            .arg(QString::fromStdString(out), Reason(ENOENT))});
}

TEST_F(SaveTest, FolderThatCannotBeWrittenLeavesTheOldFileIntact)
{
    const std::string dir = m_tree.Dir("readonly");
    const std::string out = m_tree.File("readonly/list.txt", "old listing");
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // whatever the mode of list.txt.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    Choose(m_tree.Root());
    Start()->click();
    {
        // Permission bits do not hold root back, so the save runs inside this guard's scope. The
        // block ends before the checks.
        AsUnprivileged nobody;
        SaveTo(out, {true});
    }
    ASSERT_EQ(m_recorder.errors.size(), 1u);
    // Only the part up to the file's name is compared; the system's reason after it is left open.
    EXPECT_TRUE(m_recorder.errors[0].startsWith(
            QStringLiteral("Cannot create file \"%1\". ").arg(QString::fromStdString(out))))
            << m_recorder.errors[0].toStdString();
    EXPECT_EQ(ReadFile(out), "old listing");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string> {"list.txt"});
}

TEST_F(SaveTest, WritableFileInAFolderThatCannotBeWrittenIsSavedInPlace)
{
    const std::string dir = m_tree.Dir("readonly");
    const std::string out = m_tree.File("readonly/list.txt", "old listing");
    // Any user may write the file itself, while the next line forbids new files beside it. The
    // save therefore cannot go through a temporary file in this folder and has to write into
    // list.txt directly.
    ASSERT_EQ(::chmod(out.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    Choose(dir);
    Start()->click();
    {
        AsUnprivileged nobody;
        SaveTo(out, {true});
    }
    // The streamed text is evaluated only when the check fails, and then there is a first error to
    // print.
    EXPECT_TRUE(m_recorder.errors.empty()) << m_recorder.errors[0].toStdString();
    EXPECT_EQ(ReadFile(out), tresvane::testing::AnsiBytes(dir) + "\r\n"
                                     + tresvane::testing::AnsiBytes(FileLine(dir, "list.txt"))
                                     + "\r\n");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string> {"list.txt"});
}

TEST_F(SaveTest, FileTheUserMayNotWriteIsNotReplaced)
{
    const std::string out = m_tree.File("list.txt", "someone else's listing");
    ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
    // Renaming a new file over list.txt needs only the folder's permission and would succeed here.
    // The test thus shows that the file's own read-only mode is respected.
    ASSERT_EQ(::chmod(m_tree.Root().c_str(), 0777), 0); // the folder itself would allow it
    Choose(m_tree.Root());
    Start()->click();
    {
        AsUnprivileged nobody;
        SaveTo(out, {true});
    }
    EXPECT_EQ(m_recorder.errors,
              std::vector<QString> {QStringLiteral("Cannot create file \"%1\". %2.")
                                            .arg(QString::fromStdString(out), Reason(EACCES))});
    EXPECT_EQ(ReadFile(out), "someone else's listing");
    EXPECT_EQ(FilesIn(m_tree.Root()), std::vector<std::string> {"list.txt"});
}

TEST_F(SaveTest, FailedWriteIsReportedAndLeavesTheOldFileIntact)
{
    // The names alone take 10 * 6 + 30 * 7 = 270 bytes, so the listing is sure to pass the limit
    // of 256 set below.
    for (int i = 0; i < 40; ++i)
        m_tree.File("entry" + std::to_string(i));
    const std::string dir = m_tree.Dir("target");
    const std::string out = m_tree.File("target/list.txt", "old listing");
    Choose(m_tree.Root());
    Start()->click();
    // A file size limit makes the write fail part way, as a full disk would.
    rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with EFBIG instead, and the program can report it.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveTo(out, {true});
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Put back after the limit, so that no write in between can meet the small limit with the
    // default action in force.
    std::signal(SIGXFSZ, previousHandler);

    // The message keeps its words and adds the file and the system's reason.
    EXPECT_EQ(m_recorder.errors,
              std::vector<QString> {QStringLiteral("Failed to Save Stream. \"%1\": %2.")
                                            .arg(QString::fromStdString(out), Reason(EFBIG))});
    EXPECT_EQ(ReadFile(out), "old listing");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string> {"list.txt"});
}

TEST_F(SaveTest, CharactersTheCodePageLacksAreRefusedWhenTypedAndPastedOnlyWhenTheUserAgrees)
{
    // The test rests on both characters being absent from the code page; AnsiBytes gives "?" for
    // such a character.
    ASSERT_EQ(tresvane::testing::AnsiBytes("한"), "?");
    ASSERT_EQ(tresvane::testing::AnsiBytes("글"), "?");
    m_tree.File("a.txt");
    Choose(m_tree.Root());
    Start()->click();
    const std::string out = m_tree.File("out.txt", "old listing");

    // Typed into the view: two characters GBK lacks, each refused, and one it has.
    QWidget *view = Get<QWidget>("RichEdit1");
    view->setFocus(Qt::OtherFocusReason);
    // These characters have no key of their own, so each event carries its character as text with
    // an unknown key code.
    for (const QString &typed : {QStringLiteral("한"), QStringLiteral("文"), QStringLiteral("글")})
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, typed,
                            Qt::NoModifier);
    EXPECT_EQ(Lines().front(), "文" + m_tree.Root());

    // Pasted: the question first; "no" leaves the text as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("한x글"));
    // No paste answer is queued yet, which counts as a no.
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(m_recorder.pasteQuestions.size(), 1u);
    const QString question = m_recorder.pasteQuestions[0];
    // Two of the three pasted characters are missing from the code page, and the question quotes
    // the first of them.
    EXPECT_TRUE(question.contains(QStringLiteral(" 2 "))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("“한”"))) << question.toStdString();
    EXPECT_EQ(Lines().front(), "文" + m_tree.Root());
    m_recorder.pasteAnswers = {true};
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(m_recorder.pasteQuestions.size(), 2u);
    // The paste lands after the typed "文", where the cursor stayed. Each missing character becomes
    // one "?" and the x is kept.
    EXPECT_EQ(Lines().front(), "文?x?" + m_tree.Root());

    // The text holds only characters of the code page: Save asks nothing more than the replace.
    SaveTo(out, {true});
    EXPECT_EQ(m_recorder.replaceQuestions.size(), 1u);
    EXPECT_TRUE(m_recorder.errors.empty());
    const std::string saved = ReadFile(out);
    EXPECT_EQ(saved.find(tresvane::testing::AnsiBytes("文") + "?x?"), 0u);
}

TEST_F(SaveTest, ListingWithoutSuchCharactersIsSavedWithoutAQuestion)
{
    m_tree.File("林丰.txt");
    Choose(m_tree.Root());
    Start()->click();
    SaveTo(m_tree.Path("out.txt"));
    // The file is new and its characters are all in the code page, so there is no reason to ask
    // anything.
    EXPECT_TRUE(m_recorder.replaceQuestions.empty());
    EXPECT_TRUE(m_recorder.errors.empty());
    EXPECT_NE(ReadFile(m_tree.Path("out.txt")).find(tresvane::testing::AnsiBytes("林丰.txt")),
              std::string::npos);
}

} // namespace
} // namespace tresvane::testing
