#include "listing/line_prefix.h"
#include "listing/walk.h"
#include "listing/walk_support.h"
#include "platform/dir_search.h"
#include "platform/io_error.h"
#include "support/child_process.h"
#include "support/dir_readers.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace tresvane::listing {
namespace {

using namespace listing::testing;
using tresvane::testing::TempTree;

const LineMarks kMarks = Marks("+", ".", ">", "-");
const std::string kChinese = "\xD6\xD0\xCE\xC4"; // 中文
const std::string kFile = "\xCE\xC4\xBC\xFE"; // 文件

// One small tree with what a real one holds: hidden entries, an empty directory, names in
// Chinese, a name the code page lacks, a name that is not UTF-8, links to a directory, back to
// an ancestor and to nowhere.
class WalkTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("a.txt");
        m_tree.File("b.doc");
        m_tree.File(".profile");
        m_tree.File("中文.txt");
        m_tree.File("bad\xFF.txt");
        m_tree.File("\xE0\xB8\x81.txt"); // Thai: the code page lacks it
        m_tree.File("two\nlines\r.txt"); // a name may hold line breaks
        m_tree.Link("nowhere", "broken");
        m_tree.File(".git/config");
        m_tree.Dir("empty");
        m_tree.File("sub/c.txt");
        m_tree.Dir("sub/deep");
        m_tree.Link("..", "sub/up");
        m_tree.Link("sub", "link");
        m_tree.File("中文dir/文件.txt");
    }

    static Node Full()
    {
        const Node sub {{"c.txt"}, {{"deep", {}}, {"up", {}}}};
        return Node {{"a.txt", "b.doc", ".profile", kChinese + ".txt", "bad?.txt", "?.txt",
                      "two?lines?.txt", "broken"},
                     {{"empty", {}},
                      {"sub", sub},
                      {"link", sub},
                      {kChinese + "dir", Node {{kFile + ".txt"}, {}}}}};
    }

    std::vector<std::string> Expected(const Node &node) const
    {
        std::vector<std::string> out;
        Render(node, m_tree.Root(), kMarks, out);
        return out;
    }

    std::vector<std::string> Walk(RecordingHost &host) const
    {
        WalkDirectory(host, m_tree.Root());
        return host.lines;
    }

    TempTree m_tree;
};

TEST_F(WalkTree, SettingsTable)
{
    Node txtOnly = Full();
    txtOnly.files = {"a.txt", kChinese + ".txt", "bad?.txt", "?.txt", "two?lines?.txt"};
    Node chineseOnly = WithoutFiles(Full());
    chineseOnly.files = {kChinese + ".txt"};

    const struct
    {
        const char *what;
        std::function<void(RecordingHost &)> set;
        Node expected;
    } cases[] = {
            {"defaults", [](RecordingHost &) {}, Full()},
            {"hide files", [](RecordingHost &h) { h.hideFiles = true; }, WithoutFiles(Full())},
            {"txt mask", [](RecordingHost &h) { h.mask = "*.TXT"; }, txtOnly},
            {"empty mask", [](RecordingHost &h) { h.mask = ""; }, WithoutFiles(Full())},
            {"chinese mask", [](RecordingHost &h) { h.mask = "\xD6\xD0*"; }, chineseOnly},
    };
    for (const auto &c : cases) {
        RecordingHost host;
        c.set(host);
        const auto lines = Walk(host);
        EXPECT_EQ(Diffable(Canonical(lines, m_tree.Root(), kMarks)), Diffable(Expected(c.expected)))
                << c.what;
    }
}

TEST_F(WalkTree, SpaceModeDrawsBlanksAndDropsTheConnector)
{
    RecordingHost host;
    host.space = true;
    host.lineMark = host.blank = " ";
    const auto lines = Walk(host);
    const std::string units(m_tree.Root().size() + 1, ' ');
    EXPECT_NE(std::find(lines.begin(), lines.end(), units + "a.txt"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), units + "sub"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), units + "    " + units.substr(0, 1) + "c.txt"),
              lines.end());
    for (const auto &line : lines)
        EXPECT_EQ(line.find('>'), std::string::npos) << line;
}

TEST_F(WalkTree, StopEndsAfterAtMostOneLine)
{
    RecordingHost full;
    const auto all = Walk(full);
    ASSERT_GT(full.pumps, 10);
    for (int n = 1; n <= full.pumps; ++n) {
        RecordingHost host;
        std::size_t linesAtStop = 0;
        host.onPump = [&] {
            if (host.pumps == n) {
                host.stop = true;
                linesAtStop = host.lines.size();
            }
        };
        const auto lines = Walk(host);
        EXPECT_LE(lines.size(), linesAtStop + 1) << "stop at pump " << n;
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin())) << "stop at pump " << n;
    }
}

TEST_F(WalkTree, StopDuringFilesStillAppendsTheLineBeingBuilt)
{
    RecordingHost host;
    host.onPump = [&] { host.stop = true; };
    const auto lines = Walk(host);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find('>'), std::string::npos) << "a file line";
}

TEST_F(WalkTree, SettingChangedDuringAPumpTakesEffectAtItsNextRead)
{
    RecordingHost host;
    host.onPump = [&] {
        if (host.pumps == 1) {
            host.horizontal = "=";
            host.hideFiles = true;
        }
    };
    const auto lines = Walk(host);
    ASSERT_GE(lines.size(), 3u);
    // The first line's prefix was formed before the pump.
    EXPECT_NE(lines[0].find(">-"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(">="), std::string::npos) << lines[1];
    // Files are hidden from the next directory on: only the top directory has file lines.
    const std::string topFiles = Prefix(m_tree.Root(), false, Marks("+", ".", ">", "="));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].find('>') != std::string::npos) {
            EXPECT_TRUE(StartsWith(lines[i], topFiles)) << lines[i];
        }
    }
}

// With no file lines, the pump after each subdirectory is all that keeps the window alive and
// lets Stop in: it comes once for every subdirectory walked, and a Stop given there holds.
TEST(WalkPumps, AfterEverySubdirectoryWhenNoFileLineIsWritten)
{
    TempTree tree;
    tree.File("a/inner/f.txt");
    tree.File("b/g.txt");
    tree.Dir("c");
    tree.File("top.txt");
    const struct
    {
        const char *what;
        bool hideFiles;
        std::string mask;
    } cases[] = {{"files hidden", true, "*.*"}, {"mask matching no file", false, "*.none"}};
    for (const auto &c : cases) {
        RecordingHost counting;
        counting.hideFiles = c.hideFiles;
        counting.mask = c.mask;
        WalkDirectory(counting, tree.Root());
        EXPECT_EQ(counting.lines.size(), 4u) << c.what;
        EXPECT_EQ(counting.pumps, 4) << c.what << ": a, a/inner, b and c";

        RecordingHost stopping;
        stopping.hideFiles = c.hideFiles;
        stopping.mask = c.mask;
        stopping.onPump = [&] { stopping.stop = true; };
        WalkDirectory(stopping, tree.Root());
        EXPECT_EQ(stopping.pumps, 1) << c.what;
        // The first subdirectory walked is a (with its line for inner) or a leaf, b or c.
        EXPECT_TRUE(stopping.lines.size() == 1u || stopping.lines.size() == 2u)
                << c.what << ": " << Diffable(stopping.lines);
    }
}

// A stop request that comes with a subdirectory's line (the interrupt arrived while the line
// was written) ends the walk there: that subdirectory is not entered.
TEST(WalkStop, RequestedWithASubdirectoryLineDoesNotEnterIt)
{
    TempTree tree;
    tree.File("sub/f.txt");
    tree.File("sub/inner/g.txt");
    const std::string dirPrefix = Prefix(tree.Root(), true, kMarks);

    class StopAtDirectoryLine : public RecordingHost
    {
    public:
        explicit StopAtDirectoryLine(std::string prefix)
            : m_prefix(std::move(prefix))
        { }
        void AppendLine(platform::NarrowView line) override
        {
            RecordingHost::AppendLine(line);
            if (StartsWith(line.Bytes(), m_prefix)
                && line.Bytes().find('>') == std::string_view::npos)
                stop = true;
        }

    private:
        std::string m_prefix;
    };

    for (const bool hideFiles : {false, true}) {
        StopAtDirectoryLine host(dirPrefix);
        host.hideFiles = hideFiles;
        WalkDirectory(host, tree.Root());
        EXPECT_EQ(Diffable(host.lines), Diffable({dirPrefix + "sub"}))
                << "hide files " << hideFiles;
        EXPECT_EQ(host.pumps, 0) << "nothing of sub was walked";
    }
}

// The file mask is read once per directory, when its files are listed: a mask changed during a
// pump applies from the next directory on and never splits one directory's files.
TEST(WalkSettings, FileMaskChangedDuringAPumpAppliesFromTheNextDirectory)
{
    TempTree tree;
    for (const char *name : {"1.txt", "2.txt", "3.txt", "4.log"})
        tree.File(name);
    tree.File("sub/5.txt");
    tree.File("sub/6.log");
    RecordingHost host;
    host.mask = "*.txt";
    host.onPump = [&] { host.mask = "*.log"; };
    WalkDirectory(host, tree.Root());
    const std::string top = Prefix(tree.Root(), false, kMarks);
    const std::string sub = tree.Root() + "/sub";
    std::vector<std::string> lines = host.lines;
    std::sort(lines.begin(), lines.begin() + std::min<std::ptrdiff_t>(3, std::ssize(lines)));
    EXPECT_EQ(Diffable(lines), Diffable({top + "1.txt", top + "2.txt", top + "3.txt",
                                         Prefix(tree.Root(), true, kMarks) + "sub",
                                         Prefix(sub, false, kMarks) + "6.log"}));
}

std::size_t OpenDescriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST(WalkErrors, RemovedStartDirectory)
{
    TempTree tree;
    const std::string gone = tree.Dir("gone");
    std::filesystem::remove(gone);
    RecordingHost host;
    try {
        WalkDirectory(host, gone);
        FAIL() << "the walk of a removed directory ended without an error";
    } catch (const platform::IoError &e) {
        EXPECT_EQ(e.Code(), platform::IoCode::FileNotFound);
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_TRUE(host.lines.empty());
}

TEST(WalkErrors, DirectoryRemovedBeforeItIsEnteredEndsTheWalk)
{
    TempTree tree;
    tree.File("f.txt");
    tree.Dir("d1/inner");
    tree.Dir("d2/inner");
    RecordingHost host;
    host.onPump = [&] {
        std::filesystem::remove_all(tree.Path("d1"));
        std::filesystem::remove_all(tree.Path("d2"));
    };
    const std::size_t before = OpenDescriptors();
    // Read ahead, the removed directories may have been read before the pump: one after another.
    ReadAheadOptions oneByOne;
    oneByOne.threads = 1;
    EXPECT_THROW(WalkDirectory(host, tree.Root(), oneByOne), platform::IoError);
    EXPECT_EQ(OpenDescriptors(), before) << "every directory is closed again";
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_EQ(host.lines[0], Prefix(tree.Root(), false, kMarks) + "f.txt");
    EXPECT_TRUE(host.lines[1] == Prefix(tree.Root(), true, kMarks) + "d1"
                || host.lines[1] == Prefix(tree.Root(), true, kMarks) + "d2");
}

TEST(WalkErrors, RefusedLineEndsTheWalkAndKeepsTheLinesBefore)
{
    TempTree tree;
    tree.File("a/b/c/d.txt");
    tree.File("a/e.txt");
    RecordingHost host;
    host.failAtLine = 2;
    const std::size_t before = OpenDescriptors();
    EXPECT_THROW(WalkDirectory(host, tree.Root()), std::runtime_error);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_EQ(host.lines.size(), 2u);
}

// A directory that cannot be entered (no read or no search permission) gets its line, then
// ends the walk before any line of its own, unless the host skips it: then the walk goes on.
// Run as an unprivileged user where the tests run as root, where permission bits stop nothing.
TEST(WalkErrors, DirectoryThatCannotBeEnteredIsListedThenEndsTheWalk)
{
    const struct
    {
        const char *what;
        mode_t mode;
        bool skip;
    } cases[] = {
            {"unreadable", 0, false},
            {"readable but not searchable", 0644, false},
            {"skipped", 0, true},
    };
    for (const auto &c : cases) {
        TempTree tree;
        tree.File("locked/inside.txt");
        tree.Dir("locked/inner");
        ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(tree.Path("locked").c_str(), c.mode), 0);
        const tresvane::testing::ChildResult run = tresvane::testing::RunInChild(
                [&] {
                    struct SkippingHost : RecordingHost
                    {
                        bool skip = false;
                        std::string skipped;
                        bool SkipDirectory(platform::NarrowView path,
                                           const listing::WalkError &error) override
                        {
                            skipped += std::string(path.Bytes()) + ": " + error.what() + "\n";
                            return skip;
                        }
                    } host;
                    host.skip = c.skip;
                    std::string report;
                    try {
                        WalkDirectory(host, tree.Root());
                        report = "no error";
                    } catch (const platform::IoError &e) {
                        report = std::to_string(static_cast<int>(e.Code())) + " " + e.what();
                    }
                    for (const auto &line : host.lines)
                        report += "\n" + line;
                    std::fputs((report + "\n" + host.skipped).c_str(), stdout);
                    return 0;
                },
                {.asNobody = true});
        ASSERT_EQ(run.status, 0) << "could not drop privileges";
        const std::string locked = Prefix(tree.Root(), true, kMarks) + "locked";
        const std::string asked = tree.Path("locked") + ": File access denied\n";
        EXPECT_EQ(run.out,
                  (c.skip ? "no error" : "5 File access denied") + ("\n" + locked + "\n") + asked)
                << c.what;
    }
}

// The error that ends a walk names the directory it could not enter, narrow as the listing
// writes it and native as the file system holds it (a name the code page lacks stays whole).
TEST(WalkErrors, ErrorNamesTheDirectory)
{
    TempTree tree;
    tree.File("file.txt");
    tree.File("a/b/\xF0\x9F\x98\x80\xE9\x94\x81/inside.txt"); // a/b/😀锁
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    const std::string locked = tree.Path("a/b/\xF0\x9F\x98\x80\xE9\x94\x81");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const struct
    {
        std::string start;
        std::string native; // the directory the error names
        std::string narrow;
        std::string error;
    } cases[] = {
            {tree.Path("gone"), tree.Path("gone"), tree.Path("gone"), "2 File not found"},
            {tree.Path("file.txt"), tree.Path("file.txt"), tree.Path("file.txt"),
             "3 Invalid filename"},
            {tree.Path("a"), locked, tree.Path("a/b/?\xCB\xF8"), "5 File access denied"},
            {locked, locked, tree.Path("a/b/?\xCB\xF8"), "5 File access denied"},
    };
    for (const auto &c : cases) {
        const tresvane::testing::ChildResult run = tresvane::testing::RunInChild(
                [&] {
                    RecordingHost host;
                    std::string report = "no error";
                    try {
                        WalkDirectory(host, c.start);
                    } catch (const WalkError &e) {
                        report = std::to_string(static_cast<int>(e.Code())) + " " + e.what() + "\n"
                                 + e.NativePath() + "\n" + std::string(e.Path().Bytes());
                    }
                    std::fputs(report.c_str(), stdout);
                    return 0;
                },
                {.asNobody = true});
        ASSERT_EQ(run.status, 0) << "could not drop privileges";
        EXPECT_EQ(run.out, c.error + "\n" + c.native + "\n" + c.narrow) << c.start;
    }
}

// The walk goes on past a skipped directory with the entries after it, at every level.
TEST(WalkErrors, SkippedDirectoryLetsTheWalkGoOn)
{
    TempTree tree;
    for (const char *name : {"a", "m", "z"}) {
        tree.File(std::string(name) + "/f.txt");
        tree.File(std::string(name) + "/locked/hidden.txt");
        tree.File(std::string(name) + "/sub/g.txt");
    }
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    for (const char *name : {"a", "m", "z"})
        ASSERT_EQ(::chmod((tree.Path(name) + "/locked").c_str(), 0), 0);
    const tresvane::testing::ChildResult run = tresvane::testing::RunInChild(
            [&] {
                struct SkippingHost : RecordingHost
                {
                    bool SkipDirectory(platform::NarrowView, const listing::WalkError &) override
                    {
                        return true;
                    }
                } host;
                WalkDirectory(host, tree.Root());
                std::fputs(Diffable(Canonical(host.lines, tree.Root(), kMarks)).c_str(), stdout);
                return 0;
            },
            {.asNobody = true});
    ASSERT_EQ(run.status, 0) << run.err;
    const Node dir {{"f.txt"}, {{"locked", {}}, {"sub", Node {{"g.txt"}, {}}}}};
    const Node root {{}, {{"a", dir}, {"m", dir}, {"z", dir}}};
    std::vector<std::string> expected;
    Render(root, tree.Root(), kMarks, expected);
    EXPECT_EQ(run.out, Diffable(expected));
}

// A directory read that fails part-way ends the walk with its I/O error.
TEST(WalkErrors, ReadFailingPartWayEndsTheWalk)
{
    TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.File("file" + std::to_string(i));
    RecordingHost host;
    const tresvane::testing::DirReaderSwap failing(tresvane::testing::FailingAfterFirstBlockReader);
    try {
        WalkDirectory(host, tree.Root());
        ADD_FAILURE() << "the walk ended quietly with " << host.lines.size() << " lines";
    } catch (const platform::IoError &e) {
        EXPECT_STREQ(e.what(), "I/O error 5");
    }
    EXPECT_TRUE(host.lines.empty());
}

// On file systems that do not report entry types, directories are still listed and entered.
TEST_F(WalkTree, UnknownEntryTypesAreListedAndEntered)
{
    const tresvane::testing::DirReaderSwap unknown(tresvane::testing::UnknownTypeReader);
    RecordingHost host;
    const auto lines = Walk(host);
    EXPECT_EQ(Diffable(Canonical(lines, m_tree.Root(), kMarks)), Diffable(Expected(Full())));
}

// Removes a tree too deep for whole paths, one level at a time.
void RemoveDeep(int parentFd, const std::string &name)
{
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        for (const auto &e :
             std::filesystem::directory_iterator("/proc/self/fd/" + std::to_string(fd)))
            RemoveDeep(fd, e.path().filename().string());
        ::close(fd);
    }
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0)
        ::unlinkat(parentFd, name.c_str(), 0);
}

TEST(WalkErrors, PathPastTheSystemLimitEndsTheWalk)
{
    TempTree tree;
    const std::string name(250, 'n');
    int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int rootFd = ::dup(fd);
    for (int level = 0; level < 20; ++level) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    ::close(fd);
    RecordingHost host;
    try {
        WalkDirectory(host, tree.Root());
        ADD_FAILURE() << "a path past the limit was entered";
    } catch (const platform::IoError &e) {
        EXPECT_STREQ(e.what(), "I/O error 36");
    }
    const std::size_t deepest
            = (platform::MaxNativePathLength() - tree.Root().size()) / (name.size() + 1);
    EXPECT_EQ(host.lines.size(), deepest + 1) << "each level's line, then the one too deep";
    RemoveDeep(rootFd, name);
    ::close(rootFd);
}

// The longest path the walk enters counts every separator: a directory whose path is exactly
// MaxNativePathLength() bytes long is entered, one a byte longer is the path-too-long error. The
// same with directories read ahead.
TEST(WalkErrors, PathExactlyAtTheSystemLimitIsEnteredAndOneByteMoreIsNot)
{
    TempTree tree;
    int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const int rootFd = ::dup(fd);
    // Levels of 200-byte names, then the last level takes what is left up to the limit.
    const std::string name(200, 'n');
    std::size_t length = tree.Root().size();
    while (platform::MaxNativePathLength() - length > 1 + 254) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
        length += 1 + name.size();
    }
    const std::string exact(platform::MaxNativePathLength() - length - 1, 'e');
    const std::string over(exact.size() + 1, 'o');
    for (const std::string &last : {exact, over}) {
        ASSERT_EQ(::mkdirat(fd, last.c_str(), 0755), 0);
        const int dir = ::openat(fd, last.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(dir, 0);
        const int file = ::openat(dir, "inside.txt", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(file, 0);
        ::close(file);
        ::close(dir);
    }
    ::close(fd);

    struct SkippingHost : RecordingHost
    {
        std::vector<std::string> skipped;
        bool SkipDirectory(platform::NarrowView path, const WalkError &error) override
        {
            skipped.push_back(std::string(path.Bytes()) + ": " + error.what());
            return true;
        }
    };
    ReadAheadOptions oneByOne;
    oneByOne.threads = 1;
    ReadAheadOptions ahead;
    ahead.slowRead = {};
    for (const ReadAheadOptions &options : {oneByOne, ahead}) {
        SkippingHost host;
        WalkDirectory(host, tree.Root(), options);
        const auto inside
                = std::count_if(host.lines.begin(), host.lines.end(), [](const std::string &line) {
                      return line.ends_with("inside.txt");
                  });
        EXPECT_EQ(inside, 1) << "threads " << options.threads;
        ASSERT_EQ(host.skipped.size(), 1u) << "threads " << options.threads;
        EXPECT_TRUE(host.skipped[0].ends_with("/" + over + ": I/O error 36")) << host.skipped[0];
        EXPECT_EQ(host.skipped[0].size(),
                  platform::MaxNativePathLength() + 1 + std::string(": I/O error 36").size());
    }
    RemoveDeep(rootFd, name);
    ::close(rootFd);
}

} // namespace
} // namespace tresvane::listing
