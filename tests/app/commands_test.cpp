// Start and Stop through the real window on real temporary trees.

#include "platform/codepage.h"
#include "window_fixture.h"

#include <QTest>
#include <algorithm>

namespace tresvane::testing {
namespace {

using Listing = std::vector<std::string>;

// Clicks Start and Stop in the main window over directory trees made on disk, and compares the
// lines shown with lines composed by the fixture's helpers. The walk runs inside the click handler
// and pumps messages as it goes, so when click() returns the walk is over and Lines can be read at
// once. AtFirstPump puts an action into that pump; this is how a Stop, an edit, a changed option
// or a close comes in the middle of a walk, and it must be set before Start is clicked. Reported
// errors gather in m_recorder.errors in place of message boxes.
class StartTest : public WindowTest
{
};

TEST_F(StartTest, EmptyDirectoryGivesItsPathAlone)
{
    const std::string root = m_tree.Dir("empty");
    Choose(root);
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root}));
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST_F(StartTest, ListsTheTreeAndGivesTheSameListingWhenStartedAgain)
{
    m_tree.File("a.txt");
    m_tree.Dir("sub/deep");
    m_tree.File("sub/c.txt");
    m_tree.File(".profile");
    // A file whose name starts with a dot is listed, but a directory of that kind is not: neither
    // .hidden nor the file in it is among the six lines expected.
    m_tree.Dir(".hidden");
    m_tree.File(".hidden/secret.txt");
    const std::string &root = m_tree.Root();
    const std::string sub = root + "/sub";
    Choose(root);

    Start()->click();
    Listing first = Lines();
    // The two files of the root come in the file system's order.
    ASSERT_EQ(first.size(), 6u);
    Listing rootFiles(first.begin() + 1, first.begin() + 3);
    std::sort(rootFiles.begin(), rootFiles.end());
    EXPECT_EQ(rootFiles, (Listing {FileLine(root, ".profile"), FileLine(root, "a.txt")}));
    EXPECT_EQ(Listing(first.begin() + 3, first.end()),
              (Listing {DirLine(root, "sub"), FileLine(sub, "c.txt"), DirLine(sub, "deep")}));
    EXPECT_EQ(first.front(), root);

    // A second Start replaces the listing: appending to it would give twelve lines.
    Start()->click();
    EXPECT_EQ(Lines(), first);
    EXPECT_TRUE(m_recorder.errors.empty());
}

TEST_F(StartTest, StopBeforeStartDoesNotHoldBackTheNextWalk)
{
    m_tree.Dir("sub");
    m_tree.File("sub/a.txt");
    Choose(m_tree.Root());
    // With no walk running, this click must leave no stop request behind that the next walk would
    // obey.
    Stop()->click();
    Start()->click();
    // The root, "sub" and "a.txt": the walk went all the way down.
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(StartTest, StopDuringTheFilesOfADirectoryEndsAfterTheLineBeingBuilt)
{
    for (const char *name : {"one", "two", "three", "four"})
        m_tree.File(name);
    m_tree.Dir("sub");
    Choose(m_tree.Root());
    // The Stop click is handled in the pump before the first file line is appended.
    AtFirstPump([this] { Stop()->click(); });
    Start()->click();

    const Listing lines = Lines();
    // The root's line and the one file line already built when the pump ran. The other three files
    // and "sub" are never listed.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], m_tree.Root());
    // rfind with position 0 tests for a prefix. The name is left open, since any of the four files
    // may come first.
    EXPECT_EQ(lines[1].rfind(FileLine(m_tree.Root(), ""), 0), 0u) << lines[1];
    EXPECT_TRUE(Start()->isEnabled());
}

TEST_F(StartTest, RemovedStartDirectoryLeavesItsPathAndReportsTheError)
{
    const std::string gone = m_tree.Dir("gone");
    Choose(gone);
    // The working directory is moved to the tree's root first, so that it is not the directory
    // removed next.
    ASSERT_EQ(::chdir(m_tree.Root().c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);

    Start()->click();
    // A directory's own line is written before its contents are read, so the path stays although
    // the reading fails.
    EXPECT_EQ(Lines(), (Listing {gone}));
    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("File not found.")});
    EXPECT_TRUE(Start()->isEnabled());
}

TEST_F(StartTest, AccessDeniedEndsTheWalkWithStartEnabledForTheNextOne)
{
    const std::string locked = m_tree.Dir("locked");
    m_tree.File("locked/inside.txt");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    Choose(m_tree.Root());
    {
        // Mode 0 does not keep root from reading a directory, so the walk runs within this
        // object's scope, which ends before the mode is changed back.
        AsUnprivileged nobody;
        Start()->click();
    }
    EXPECT_EQ(Lines(), (Listing {m_tree.Root(), DirLine(m_tree.Root(), "locked")}));
    EXPECT_EQ(m_recorder.errors, std::vector<QString> {QStringLiteral("File access denied.")});
    EXPECT_TRUE(Start()->isEnabled());

    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    Start()->click();
    // The root, "locked" and the file inside it. The error count below stays at one, the error of
    // the first walk.
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(m_recorder.errors.size(), 1u);
}

TEST_F(StartTest, FullViewEndsTheWalkKeepingTheLinesBefore)
{
    for (int i = 0; i < 50; ++i)
        m_tree.File("file" + std::to_string(i));
    Choose(m_tree.Root());
    // The view counts narrow bytes until the user edits it, characters after; a line break
    // counts one in both.
    const qsizetype oneLine
            = static_cast<qsizetype>(platform::ToAnsi(FileLine(m_tree.Root(), "file00")).Size())
              + 1;
    // Room for the first line and about ten file lines.
    const qsizetype capacity = static_cast<qsizetype>(m_tree.Root().size()) + 1 + 10 * oneLine;
    m_window->SetViewCapacity(capacity);
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited during the walk" : "as listed");
        // Both passes share the recorder, and the comparison below expects this pass's error
        // alone.
        m_recorder.errors.clear();
        // The key typed in the pump lands at the very start of the text, hence the "x" before the
        // root below, and it makes the view count characters for the rest of the walk.
        if (edited)
            AtFirstPump([this] { QTest::keyClick(View(), Qt::Key_X); });
        Start()->click();
        EXPECT_EQ(m_recorder.errors,
                  std::vector<QString> {QStringLiteral("RichEdit line insertion error.")});
        const Listing lines = Lines();
        EXPECT_GE(lines.size(), 5u);
        qsizetype used = 0;
        ASSERT_NE(StoreView(), nullptr);
        used = static_cast<qsizetype>(StoreView()->Text().Length());
        EXPECT_EQ(StoreView()->Text().Modified(), edited);
        EXPECT_EQ(lines.front(), edited ? "x" + m_tree.Root() : m_tree.Root());
        EXPECT_LE(used, capacity);
        // The lower bound shows that the walk ended because the view was full and not much
        // earlier: with a capacity of 421, more than 210 must be used.
        EXPECT_GT(used, capacity / 2);
        EXPECT_TRUE(Start()->isEnabled());
    }
}

TEST_F(StartTest, SpaceModeSwitchedDuringTheWalkTakesEffectFromTheNextLine)
{
    m_tree.File("f1");
    m_tree.File("f2");
    m_tree.Dir("sub");
    const std::string &root = m_tree.Root();
    Choose(root);
    // The box is ticked after the first file line has been built but before the second, so one
    // listing shows both styles.
    AtFirstPump([this] { Get<QCheckBox>("cbSpace")->setChecked(true); });
    Start()->click();

    const Listing lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The first file line was built before the pump, with the connector.
    EXPECT_EQ(lines[1].rfind(FileLine(root, ""), 0), 0u) << lines[1];
    // From the next line on every prefix is blanks only.
    const std::string blanks(root.size() + 1, ' ');
    // Either file may be left for this place, as the file system decides their order; "sub" is
    // last because directories follow the files.
    EXPECT_TRUE(lines[2] == blanks + "f1" || lines[2] == blanks + "f2") << lines[2];
    EXPECT_EQ(lines[3], blanks + "sub");
}

TEST_F(StartTest, MarkEditsReachTheLinesAtTheirPointOfUse)
{
    m_tree.Dir("sub");
    m_tree.File("sub/x");
    const std::string &root = m_tree.Root();
    Choose(root);
    Get<QLineEdit>("EditG")->setText(QStringLiteral("+>"));
    Get<QLineEdit>("EditH")->setText(QStringLiteral("="));
    // A new vertical mark does not reach a running walk...
    AtFirstPump([this] { Get<QLineEdit>("EditS")->setText(QStringLiteral("#")); });
    Start()->click();
    const std::string sub = root + "/sub";
    // A blank, the new connector mark, then one horizontal mark more than the directory's name has
    // bytes: "sub" has three, so four "=" come before the name.
    const std::string connector = " +>" + std::string(4, '=') + "x";
    EXPECT_EQ(Lines(), (Listing {root, DirLine(root, "sub"), Under(sub) + connector}));

    // ...but the next Start takes it.
    Start()->click();
    // The same prefix with the new vertical mark. Under builds it with "|", so each of those is
    // swapped and the rest stays as it was.
    std::string hashes = Under(sub);
    std::replace(hashes.begin(), hashes.end(), '|', '#');
    EXPECT_EQ(Lines().back(), hashes + connector);
}

TEST_F(StartTest, FileMaskAndHideFilesChooseWhichFilesAreListed)
{
    m_tree.File("a.txt");
    m_tree.File("b.doc");
    m_tree.Dir("sub");
    // The capitals show that the mask ignores case: "*.txt" takes "c.TXT" while "b.doc" drops out.
    // Directories are listed whatever the mask says.
    m_tree.File("sub/c.TXT");
    const std::string &root = m_tree.Root();
    const std::string sub = root + "/sub";
    Choose(root);

    Get<QLineEdit>("eFileType")->setText(QStringLiteral("*.txt"));
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root, FileLine(root, "a.txt"), DirLine(root, "sub"),
                                 FileLine(sub, "c.TXT")}));

    // An empty mask matches no file, which leaves the directories alone.
    Get<QLineEdit>("eFileType")->clear();
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root, DirLine(root, "sub")}));

    Get<QLineEdit>("eFileType")->setText(QStringLiteral("*.*"));
    // With this box ticked no files are listed, even under a mask that would take them all.
    Get<QCheckBox>("cbPath")->setChecked(true);
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root, DirLine(root, "sub")}));
}

TEST_F(StartTest, ChineseNamesAreShownAndCountedAsTwoBytes)
{
    const std::string dir = m_tree.Dir("目录");
    m_tree.File("目录/文件.txt");
    Choose(dir);
    Start()->click();
    // The last component is four bytes in the narrow code page: five horizontal marks.
    const std::string expected
            = Under(m_tree.Root()) + "|" + std::string(4, ' ') + " ├" + "─────" + "文件.txt";
    EXPECT_EQ(Lines(), (Listing {dir, expected}));
}

TEST_F(StartTest, ClosingTheWindowDuringAWalkStopsItAndEndsTheProgram)
{
    // Twenty directories of fifty files make 1021 lines with the root, so the limit of 100 at the
    // end shows that the walk was cut short.
    for (int d = 0; d < 20; ++d) {
        m_tree.Dir("d" + std::to_string(d));
        for (int f = 0; f < 50; ++f)
            m_tree.File("d" + std::to_string(d) + "/f" + std::to_string(f));
    }
    Choose(m_tree.Root());
    // The walk runs from the application's event loop, as after a click; closing the window in
    // its first pump must end that loop.
    QTimer::singleShot(0, m_window.get(), [this] {
        AtFirstPump([this] { m_window->close(); });
        Start()->click();
    });
    // If closing the window did not end the event loop, the test would hang. After ten seconds the
    // watchdog ends the loop with code 1, and the check for 0 fails instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    const int exitCode = QApplication::exec();
    watchdog.stop();

    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(m_window->isVisible());
    // The loop may end only once the walk has been left, not with it still marked as running.
    EXPECT_FALSE(m_window->Walking());
    EXPECT_LT(Lines().size(), 100u);
}

} // namespace
} // namespace tresvane::testing
