// Start and Stop through the real window on real temporary trees.

#include "platform/codepage.h"
#include "window_fixture.h"

#include <QTest>
#include <algorithm>

namespace tresvane::testing {
namespace {

using Listing = std::vector<std::string>;

class StartTest : public WindowTest
{
};

TEST_F(StartTest, EmptyDirectoryGivesItsPathAlone)
{
    const std::string root = tree.dir("empty");
    Choose(root);
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root}));
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(StartTest, ListsTheTreeAndGivesTheSameListingWhenStartedAgain)
{
    tree.file("a.txt");
    tree.dir("sub/deep");
    tree.file("sub/c.txt");
    tree.file(".profile");
    tree.dir(".hidden");
    tree.file(".hidden/secret.txt");
    const std::string &root = tree.root();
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

    Start()->click();
    EXPECT_EQ(Lines(), first);
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(StartTest, StopBeforeStartDoesNotHoldBackTheNextWalk)
{
    tree.dir("sub");
    tree.file("sub/a.txt");
    Choose(tree.root());
    Stop()->click();
    Start()->click();
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(StartTest, StopDuringTheFilesOfADirectoryEndsAfterTheLineBeingBuilt)
{
    for (const char *name : {"one", "two", "three", "four"})
        tree.file(name);
    tree.dir("sub");
    Choose(tree.root());
    // The Stop click is handled in the pump before the first file line is appended.
    AtFirstPump([this] { Stop()->click(); });
    Start()->click();

    const Listing lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], tree.root());
    EXPECT_EQ(lines[1].rfind(FileLine(tree.root(), ""), 0), 0u) << lines[1];
    EXPECT_TRUE(Start()->isEnabled());
}

TEST_F(StartTest, RemovedStartDirectoryLeavesItsPathAndReportsTheError)
{
    const std::string gone = tree.dir("gone");
    Choose(gone);
    ASSERT_EQ(::chdir(tree.root().c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);

    Start()->click();
    EXPECT_EQ(Lines(), (Listing {gone}));
    EXPECT_EQ(recorder.errors, std::vector<QString> {QStringLiteral("File not found.")});
    EXPECT_TRUE(Start()->isEnabled());
}

TEST_F(StartTest, AccessDeniedEndsTheWalkWithStartEnabledForTheNextOne)
{
    const std::string locked = tree.dir("locked");
    tree.file("locked/inside.txt");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    Choose(tree.root());
    {
        AsUnprivileged nobody;
        Start()->click();
    }
    EXPECT_EQ(Lines(), (Listing {tree.root(), DirLine(tree.root(), "locked")}));
    EXPECT_EQ(recorder.errors, std::vector<QString> {QStringLiteral("File access denied.")});
    EXPECT_TRUE(Start()->isEnabled());

    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    Start()->click();
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_EQ(recorder.errors.size(), 1u);
}

TEST_F(StartTest, FullViewEndsTheWalkKeepingTheLinesBefore)
{
    for (int i = 0; i < 50; ++i)
        tree.file("file" + std::to_string(i));
    Choose(tree.root());
    // The view counts narrow bytes until the user edits it, characters after; a line break
    // counts one in both.
    const qsizetype oneLine
            = static_cast<qsizetype>(platform::ToAnsi(FileLine(tree.root(), "file00")).size()) + 1;
    // Room for the first line and about ten file lines.
    const qsizetype capacity = static_cast<qsizetype>(tree.root().size()) + 1 + 10 * oneLine;
    window->SetViewCapacity(capacity);
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited during the walk" : "as listed");
        recorder.errors.clear();
        if (edited)
            AtFirstPump([this] { QTest::keyClick(View(), Qt::Key_X); });
        Start()->click();
        EXPECT_EQ(recorder.errors,
                  std::vector<QString> {QStringLiteral("RichEdit line insertion error.")});
        const Listing lines = Lines();
        EXPECT_GE(lines.size(), 5u);
        qsizetype used = 0;
        if (edited) {
            ASSERT_NE(Editor(), nullptr);
            used = Editor()->document()->characterCount() - 1;
            EXPECT_EQ(lines.front(), "x" + tree.root());
        } else {
            ASSERT_NE(StoreView(), nullptr);
            const app::LineStore &store = StoreView()->Store();
            used = static_cast<qsizetype>(store.ByteCount() + store.LineCount());
            EXPECT_EQ(lines.front(), tree.root());
        }
        EXPECT_LE(used, capacity);
        EXPECT_GT(used, capacity / 2);
        EXPECT_TRUE(Start()->isEnabled());
    }
}

TEST_F(StartTest, SpaceModeSwitchedDuringTheWalkTakesEffectFromTheNextLine)
{
    tree.file("f1");
    tree.file("f2");
    tree.dir("sub");
    const std::string &root = tree.root();
    Choose(root);
    AtFirstPump([this] { Get<QCheckBox>("cbSpace")->setChecked(true); });
    Start()->click();

    const Listing lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The first file line was built before the pump, with the connector.
    EXPECT_EQ(lines[1].rfind(FileLine(root, ""), 0), 0u) << lines[1];
    // From the next line on every prefix is blanks only.
    const std::string blanks(root.size() + 1, ' ');
    EXPECT_TRUE(lines[2] == blanks + "f1" || lines[2] == blanks + "f2") << lines[2];
    EXPECT_EQ(lines[3], blanks + "sub");
}

TEST_F(StartTest, MarkEditsReachTheLinesAtTheirPointOfUse)
{
    tree.dir("sub");
    tree.file("sub/x");
    const std::string &root = tree.root();
    Choose(root);
    Get<QLineEdit>("EditG")->setText(QStringLiteral("+>"));
    Get<QLineEdit>("EditH")->setText(QStringLiteral("="));
    // A new vertical mark does not reach a running walk...
    AtFirstPump([this] { Get<QLineEdit>("EditS")->setText(QStringLiteral("#")); });
    Start()->click();
    const std::string sub = root + "/sub";
    const std::string connector = " +>" + std::string(4, '=') + "x";
    EXPECT_EQ(Lines(), (Listing {root, DirLine(root, "sub"), Under(sub) + connector}));

    // ...but the next Start takes it.
    Start()->click();
    std::string hashes = Under(sub);
    std::replace(hashes.begin(), hashes.end(), '|', '#');
    EXPECT_EQ(Lines().back(), hashes + connector);
}

TEST_F(StartTest, FileMaskAndHideFilesChooseWhichFilesAreListed)
{
    tree.file("a.txt");
    tree.file("b.doc");
    tree.dir("sub");
    tree.file("sub/c.TXT");
    const std::string &root = tree.root();
    const std::string sub = root + "/sub";
    Choose(root);

    Get<QLineEdit>("eFileType")->setText(QStringLiteral("*.txt"));
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root, FileLine(root, "a.txt"), DirLine(root, "sub"),
                                 FileLine(sub, "c.TXT")}));

    Get<QLineEdit>("eFileType")->clear();
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root, DirLine(root, "sub")}));

    Get<QLineEdit>("eFileType")->setText(QStringLiteral("*.*"));
    Get<QCheckBox>("cbPath")->setChecked(true);
    Start()->click();
    EXPECT_EQ(Lines(), (Listing {root, DirLine(root, "sub")}));
}

TEST_F(StartTest, ChineseNamesAreShownAndCountedAsTwoBytes)
{
    const std::string dir = tree.dir("目录");
    tree.file("目录/文件.txt");
    Choose(dir);
    Start()->click();
    // The last component is four bytes in the narrow code page: five horizontal marks.
    const std::string expected
            = Under(tree.root()) + "|" + std::string(4, ' ') + " ├" + "─────" + "文件.txt";
    EXPECT_EQ(Lines(), (Listing {dir, expected}));
}

TEST_F(StartTest, ClosingTheWindowDuringAWalkStopsItAndEndsTheProgram)
{
    for (int d = 0; d < 20; ++d) {
        tree.dir("d" + std::to_string(d));
        for (int f = 0; f < 50; ++f)
            tree.file("d" + std::to_string(d) + "/f" + std::to_string(f));
    }
    Choose(tree.root());
    // The walk runs from the application's event loop, as after a click; closing the window in
    // its first pump must end that loop.
    QTimer::singleShot(0, window.get(), [this] {
        AtFirstPump([this] { window->close(); });
        Start()->click();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    const int exitCode = QApplication::exec();
    watchdog.stop();

    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Walking());
    EXPECT_LT(Lines().size(), 100u);
}

} // namespace
} // namespace tresvane::testing
