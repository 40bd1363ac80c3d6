// End-to-end runs of the command-line lister.

#include "support/child_process.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using tresvane::testing::Child;
using tresvane::testing::ChildOptions;
using tresvane::testing::ChildResult;
using tresvane::testing::ReadFile;
using tresvane::testing::RunInChild;
using tresvane::testing::TempTree;

// Runs the lister with `args` in `cwd` (with $PWD set to `pwd`, else `cwd`).
ChildResult RunLister(const std::vector<std::string> &args, const std::string &cwd,
                      std::optional<std::string> pwd = std::nullopt, ChildOptions options = {})
{
    return RunInChild(
            [&] {
                if (::chdir(cwd.c_str()) != 0)
                    return 99;
                ::setenv("PWD", pwd.value_or(cwd).c_str(), 1);
                std::vector<char *> argv;
                std::string program = TRESVANE_LIST;
                argv.push_back(program.data());
                std::vector<std::string> copies = args;
                for (auto &a : copies)
                    argv.push_back(a.data());
                argv.push_back(nullptr);
                ::execv(program.c_str(), argv.data());
                return 98;
            },
            options);
}

std::vector<std::string> FilesIn(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The blank and vertical units under a path: "|" for every "/", " " for every other byte.
std::string Units(const std::string &path)
{
    std::string units;
    for (const char c : path)
        units += c == '/' ? '|' : ' ';
    return units;
}

std::string Repeat(const std::string &s, std::size_t n)
{
    std::string out;
    while (n--)
        out += s;
    return out;
}

const std::string kBranch = "\xA9\xC0"; // ├ in GBK
const std::string kHorizontal = "\xA9\xA4"; // ─ in GBK
const std::string kChinese = "\xD6\xD0\xCE\xC4"; // 中文

// A tree whose every directory holds one file and one subdirectory at most, so the order of the
// listing does not depend on the file system.
class ListerTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("a.txt");
        m_tree.File("中文/c.txt");
        m_tree.Dir("中文/Deep");
        m_root = m_tree.Root();
        m_sub = m_root + "/" + kChinese;
    }

    std::string Expected(const std::string &eol) const
    {
        const std::string rootName = m_root.substr(m_root.rfind('/') + 1);
        return m_root + eol + Units(m_root) + " " + kBranch
               + Repeat(kHorizontal, rootName.size() + 1) + "a.txt" + eol + Units(m_root) + "|"
               + kChinese + eol + Units(m_sub) + " " + kBranch + Repeat(kHorizontal, 5) + "c.txt"
               + eol + Units(m_sub) + "|Deep" + eol;
    }

    TempTree m_tree;
    std::string m_root, m_sub;
};

TEST_F(ListerTree, WritesGbkWithCrLfByDefault)
{
    const ChildResult run = RunLister({m_root}, "/");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Expected("\r\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(ListerTree, Utf8AndLf)
{
    const ChildResult run = RunLister({"--encoding", "utf-8", "--eol", "lf", m_root}, "/");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected = Expected("\n");
    for (auto [from, to] : {std::pair<std::string, std::string> {kBranch, "├"},
                            {kHorizontal, "─"},
                            {kChinese, "中文"}}) {
        for (std::size_t at; (at = expected.find(from)) != std::string::npos;)
            expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(run.out, expected);
}

TEST_F(ListerTree, OptionsTable)
{
    const std::string u = Units(m_root);
    const std::string rootName = m_root.substr(m_root.rfind('/') + 1);
    std::string bangs = u;
    std::replace(bangs.begin(), bangs.end(), '|', '!');
    const struct
    {
        std::vector<std::string> args;
        std::string secondLine;
    } cases[] = {
            {{"-d"}, u + "|" + kChinese},
            {{"--dirs-only"}, u + "|" + kChinese},
            {{"-m", "*.doc"}, u + "|" + kChinese},
            {{"--mask", "A.*"},
             u + " " + kBranch + Repeat(kHorizontal, rootName.size() + 1) + "a.txt"},
            {{"-s"}, std::string(m_root.size() + 1, ' ') + "a.txt"},
            {{"--space", "--blank", "."}, std::string(m_root.size() + 1, '.') + "a.txt"},
            {{"--blank", "", "--branch", "+", "--horizontal", "="},
             Repeat("|", 2) + "+" + Repeat("=", rootName.size() + 1) + "a.txt"},
            {{"--vertical", "!", "-d"}, bangs + "!" + kChinese},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(m_root);
        const ChildResult run = RunLister(args, "/");
        EXPECT_EQ(run.status, 0) << run.err;
        const auto first = run.out.find("\r\n");
        ASSERT_NE(first, std::string::npos);
        const auto second = run.out.find("\r\n", first + 2);
        EXPECT_EQ(run.out.substr(first + 2, second - first - 2), c.secondLine) << c.args[0];
    }
}

TEST_F(ListerTree, RelativeDirectoryIsMadeAbsoluteWithoutResolvingLinks)
{
    TempTree other;
    other.Link(m_root, "viewed");
    const std::string logical = other.Path("viewed");
    // ".." and "." are taken by name, the link stays as given.
    const ChildResult run = RunLister({"--eol", "lf", "./中文/..//"}, logical, logical);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), logical);
    // Without a usable PWD the physical working directory is the base.
    const ChildResult fallback = RunLister({"--eol", "lf"}, m_root, "/nonexistent");
    EXPECT_EQ(fallback.out.substr(0, fallback.out.find('\n')), m_root);
    const ChildResult slash = RunLister({"--eol", "lf", "-d", "/.."}, "/");
    EXPECT_EQ(slash.out.substr(0, slash.out.find('\n')), "/");
}

TEST_F(ListerTree, OutputFileReplacedWhole)
{
    const std::string target = m_tree.Path("listing.txt");
    m_tree.File("listing.txt", std::string(100000, 'o'));
    const ChildResult run = RunLister({"-o", target, m_root + "/中文"}, "/");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(target), m_sub + "\r\n" + Units(m_sub) + " " + kBranch
                                        + Repeat(kHorizontal, 5) + "c.txt\r\n" + Units(m_sub)
                                        + "|Deep\r\n");
}

TEST_F(ListerTree, OutputFileThatCannotBeWritten)
{
    const std::string target = m_tree.Path("nodir/listing.txt");
    const ChildResult run = RunLister({"--output", target, m_root}, "/");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tresvane-list: Cannot create file \"" + target + "\". No such file or directory.\n");
}

// A DIR that is not there or is no directory is refused before anything is written: no line,
// no output file touched, one message naming DIR as given.
TEST_F(ListerTree, MissingOrNotADirectoryIsRefusedBeforeAnyOutput)
{
    m_tree.Link(m_root + "/nowhere", "broken");
    const std::string target = m_tree.File("out/kept.txt", "old");
    const struct
    {
        std::string dir;
        std::string says;
    } cases[] = {
            {m_root + "/gone", "File not found."},
            {"gone", "File not found."}, // relative: named as given
            {m_root + "/broken", "File not found."},
            {m_root + "/a.txt", "Not a directory."},
            {m_root + "/a.txt/sub", "Not a directory."},
            {"/dev/null", "Not a directory."},
    };
    for (const auto &c : cases) {
        for (const bool toFile : {false, true}) {
            std::vector<std::string> args {c.dir};
            if (toFile)
                args = {"-o", target, c.dir};
            const ChildResult run = RunLister(args, m_root);
            EXPECT_EQ(run.status, 1) << c.dir;
            EXPECT_EQ(run.out, "") << c.dir;
            EXPECT_EQ(run.err, "tresvane-list: " + c.dir + ": " + c.says + "\n");
        }
    }
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(FilesIn(m_tree.Path("out")), std::vector<std::string> {"kept.txt"});
}

// An error that ends the walk leaves the output file as it was, without a temporary file, and
// says so after naming the directory. Run as an unprivileged user (root enters any directory).
TEST(ListerErrors, ErrorLeavesTheOutputFileAsItWas)
{
    TempTree tree;
    tree.File("a/locked/inside.txt");
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Path("a/locked").c_str(), 0), 0);
    TempTree outDir;
    const std::string target = outDir.File("kept.txt", "old");
    ASSERT_EQ(::chmod(outDir.Root().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    const ChildResult run
            = RunLister({"-o", target, tree.Path("a")}, "/", std::nullopt, {.asNobody = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tresvane-list: " + tree.Path("a/locked")
                               + ": File access denied.\ntresvane-list: File \"" + target
                               + "\" was not written.\n");
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(FilesIn(outDir.Root()), std::vector<std::string> {"kept.txt"});
}

// Standard output that cannot be written (a full device) fails the run with the system's reason,
// for the help and the version as for a listing.
TEST_F(ListerTree, WriteErrorOnStandardOutputIsReported)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string> {"--help"}, {"--version"}, {"-d", m_root}}) {
        const ChildResult run = RunInChild([&] {
            const int full = ::open("/dev/full", O_WRONLY);
            if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0)
                return 97;
            std::vector<char *> argv {const_cast<char *>(TRESVANE_LIST)};
            std::vector<std::string> copies = args;
            for (auto &a : copies)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(TRESVANE_LIST, argv.data());
            return 98;
        });
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.err,
                  "tresvane-list: Cannot write standard output. No space left on device.\n")
                << args[0];
    }
}

// A FIFO named by -o (or a link to one) gets the listing; it is not replaced by a file.
TEST_F(ListerTree, OutputToAFifoIsWrittenDirectly)
{
    TempTree outDir;
    const std::string fifo = outDir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = ReadFile(fifo); });
    const ChildResult run = RunLister({"-o", fifo, "-d", m_root}, "/");
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(got, m_root + "\r\n" + Units(m_root) + "|" + kChinese + "\r\n" + Units(m_sub)
                           + "|Deep\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// With -k a directory that cannot be entered is reported, its line stays and the walk goes on;
// the status is 1. Without it the first such directory ends the walk. Run as an unprivileged
// user (root enters any directory).
TEST(ListerKeepGoing, ReportsTheDirectoryAndGoesOn)
{
    TempTree tree;
    tree.File("a/locked/inside.txt");
    tree.File("a/open/f.txt");
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Path("a/locked").c_str(), 0), 0);
    const std::string a = tree.Path("a");
    const std::string locked = Units(a) + "|locked";
    const std::string open = Units(a) + "|open";
    const std::string inOpen
            = Units(a + "/open") + " " + kBranch + Repeat(kHorizontal, 5) + "f.txt";
    const ChildResult keepGoing
            = RunLister({"-k", "--eol", "lf", a}, "/", std::nullopt, {.asNobody = true});
    EXPECT_EQ(keepGoing.status, 1);
    EXPECT_EQ(keepGoing.err, "tresvane-list: " + a + "/locked: File access denied.\n");
    std::vector<std::string> lines = SplitLines(keepGoing.out);
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, (std::vector<std::string> {a, inOpen, locked, open}));

    const ChildResult stops = RunLister({"--eol", "lf", a}, "/", std::nullopt, {.asNobody = true});
    EXPECT_EQ(stops.status, 1);
    EXPECT_EQ(stops.err, "tresvane-list: " + a + "/locked: File access denied.\n");
    EXPECT_EQ(SplitLines(stops.out).back(), locked);
}

// Out of descriptors when the converter is first needed: the message gives the system's reason.
TEST_F(ListerTree, ConverterUnavailableSaysWhy)
{
    const std::string target = m_tree.Path("out.txt");
    const ChildResult run = RunInChild([&] {
        // Only descriptors 0 to 3 may be open: the loader gets by with one free, the output's
        // temporary file then takes it, and the converter finds none.
        ::close_range(3, ~0u, 0);
        const rlimit limit {4, 4};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        const std::string sub = m_root + "/中文"; // the converter is needed for its name
        ::execl(TRESVANE_LIST, TRESVANE_LIST, "-o", target.c_str(), sub.c_str(),
                static_cast<char *>(nullptr));
        return 98;
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tresvane-list: Code page conversion unavailable: UTF-8 to GBK. Too many open "
              "files.\ntresvane-list: File \""
                      + target + "\" was not written.\n");
}

// On a terminal the lister writes UTF-8 with LF and shows control characters as "?"; the same
// names go to a pipe and to an -o file byte for byte.
TEST(ListerTerminal, DefaultsApplyOnlyToATerminal)
{
    TempTree tree;
    tree.File("a\x1B[31mred\x7F\t中.txt");
    const std::string root = tree.Root();
    const std::string fileLine = Units(root) + " ├" + Repeat("─", root.size() - root.rfind('/'));
    const ChildResult terminal = RunLister({root}, "/", std::nullopt, {.terminal = true});
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_EQ(terminal.out, root + "\n" + fileLine + "a?[31mred??中.txt\n");

    const std::string target = tree.Path("out.txt");
    const ChildResult toFile
            = RunLister({"-o", target, "-m", "a*", root}, "/", std::nullopt, {.terminal = true});
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile(target), root + "\r\n" + Units(root) + " " + kBranch
                                        + Repeat(kHorizontal, root.size() - root.rfind('/'))
                                        + "a\x1B[31mred\x7F\t" + "\xD6\xD0.txt\r\n");

    const ChildResult pipe
            = RunLister({"--encoding", "utf-8", "--eol", "lf", "-m", "a*", root}, "/");
    EXPECT_EQ(pipe.out, root + "\n" + fileLine + "a\x1B[31mred\x7F\t中.txt\n");

    // Asked for GBK on a terminal: the control characters are still hidden.
    const ChildResult gbk
            = RunLister({"--encoding", "gbk", root}, "/", std::nullopt, {.terminal = true});
    EXPECT_NE(gbk.out.find("a?[31mred??\xD6\xD0.txt\n"), std::string::npos) << gbk.out;
}

// In GBK the bytes of some characters are those of C1 controls in UTF-8 (聞 is C2 84): on a
// terminal asked for GBK they are left alone.
TEST(ListerTerminal, GbkCharactersAreNotTakenForC1Controls)
{
    TempTree tree;
    tree.File("聞聲職.txt");
    const ChildResult gbk
            = RunLister({"--encoding", "gbk", tree.Root()}, "/", std::nullopt, {.terminal = true});
    EXPECT_EQ(gbk.status, 0) << gbk.err;
    EXPECT_NE(gbk.out.find("\xC2\x84\xC2\x95\xC2\x9A.txt\n"), std::string::npos) << gbk.out;
}

// Out of descriptors deep in a tree of Chinese names, -k names each directory it could not enter
// and goes on: the converters it needs for that were opened before the walk.
TEST(ListerKeepGoing, OutOfDescriptorsNamesTheDirectoryAndGoesOn)
{
    TempTree tree;
    std::string path;
    for (int depth = 0; depth < 50; ++depth)
        path += "目录/";
    tree.File(path + "bottom.txt");
    tree.File("next.txt");
    const std::string root = tree.Root();
    // GBK lines: nothing converts back from GBK before the first directory is skipped.
    const ChildResult run = RunInChild([&] {
        const rlimit limit {20, 20};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return 97;
        ::execl(TRESVANE_LIST, TRESVANE_LIST, "-j", "1", "-k", "--eol", "lf", root.c_str(),
                static_cast<char *>(nullptr));
        return 98;
    });
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.find("Code page conversion unavailable"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("/目录: Too many open files.\n"), std::string::npos) << run.err;
    const std::string gbkDirectory = "|\xC4\xBF\xC2\xBC"; // |目录
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[1].substr(lines[1].size() - 8), "next.txt") << "the files come first";
    EXPECT_EQ(lines.back().substr(lines.back().size() - gbkDirectory.size()), gbkDirectory)
            << "the walk went on to the end";
    EXPECT_EQ(run.out.find("bottom.txt"), std::string::npos);
}

// A FIFO named by -o gets the lines so far when an error or a stop ends the walk: nothing that
// was listed is held back, and nothing is said about a file not written.
TEST(ListerKeepGoing, FifoGetsTheLinesSoFarAfterAnError)
{
    TempTree tree;
    tree.File("a/locked/inside.txt");
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Path("a").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(tree.Path("a/locked").c_str(), 0), 0);
    TempTree outDir;
    ASSERT_EQ(::chmod(outDir.Root().c_str(), 0755), 0);
    const std::string fifo = outDir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(fifo.c_str(), 0666), 0);
    std::string got;
    std::thread reader([&] { got = ReadFile(fifo); });
    const std::string a = tree.Path("a");
    const ChildResult run
            = RunLister({"-o", fifo, "--eol", "lf", a}, "/", std::nullopt, {.asNobody = true});
    // Should the lister never have opened the FIFO, this ends the reader's wait.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
    reader.join();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("File access denied."), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("not written"), std::string::npos) << run.err;
    EXPECT_EQ(got, a + "\n" + Units(a) + "|locked\n");
}

TEST(ListerUsage, BadUsageExitsWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
            {"--bogus"},
            {"-x"},
            {"--encoding", "latin1"},
            {"--eol", "cr"},
            {"-m"},
            {"a", "b"},
            {""},
            {"--ver"},
            {"--help=x"},
    };
    for (const auto &args : cases) {
        const ChildResult run = RunLister(args, "/");
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("Try 'tresvane-list --help'"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    }
    const ChildResult help = RunLister({"--help"}, "/");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tresvane-list"), std::string::npos);
    const ChildResult version = RunLister({"--version"}, "/");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tresvane-list ", 0), 0u);
}

// A tree large enough that a walk is still running when a signal comes.
class BigTree : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_tree = new TempTree;
        const std::string filler(100, 'f');
        for (int d = 0; d < 30; ++d)
            for (int f = 0; f < 600; ++f)
                s_tree->File("d" + std::to_string(d) + "/" + std::to_string(f) + filler);
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }
    static inline TempTree *s_tree = nullptr;
};

// An interrupt ends the walk: the lines so far are written whole and the status is 130.
TEST_F(BigTree, InterruptStopsAndKeepsWholeLines)
{
    Child lister([&] {
        ::execl(TRESVANE_LIST, TRESVANE_LIST, s_tree->Root().c_str(), static_cast<char *>(nullptr));
        return 98;
    });
    // The lister fills the pipe and waits for it to drain: it is in the middle of the walk.
    std::string out = lister.Read(4096);
    ASSERT_EQ(out.size(), 4096u);
    ::usleep(100000);
    ASSERT_EQ(::kill(lister.Pid(), SIGINT), 0);
    const ChildResult run = lister.Wait();
    out += run.out;
    EXPECT_EQ(run.signal, 0) << "the lister ends by itself";
    EXPECT_EQ(run.status, 130);
    const auto lines = std::count(out.begin(), out.end(), '\n');
    EXPECT_LT(lines, 1 + 30 + 30 * 600) << "the walk stopped early";
    EXPECT_GT(lines, 1);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << "the last line is whole";
}

// INT, TERM and HUP during -o stop the walk and leave the old file and no temporary file; the
// status is 128 + the signal.
TEST_F(BigTree, StopSignalDuringOutputLeavesTheFileAsItWas)
{
    TempTree outDir;
    const std::string target = outDir.File("list.txt", "old");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        bool stoppedInTheWalk = false;
        // The signal is sent as soon as the temporary file is there (the handlers are in place
        // by then); a walk that was already over is tried again.
        for (int attempt = 0; attempt < 5 && !stoppedInTheWalk; ++attempt) {
            Child lister([&] {
                ::execl(TRESVANE_LIST, TRESVANE_LIST, "-o", target.c_str(), s_tree->Root().c_str(),
                        static_cast<char *>(nullptr));
                return 98;
            });
            for (int wait = 0; wait < 20000 && FilesIn(outDir.Root()).size() < 2; ++wait)
                ::usleep(200);
            ::kill(lister.Pid(), signal);
            const ChildResult run = lister.Wait();
            ASSERT_EQ(run.signal, 0) << "the lister ends by itself";
            if (run.status == 0) {
                outDir.File("list.txt", "old");
                continue;
            }
            stoppedInTheWalk = true;
            EXPECT_EQ(run.status, 128 + signal);
            EXPECT_EQ(run.err, "tresvane-list: File \"" + target + "\" was not written.\n");
            EXPECT_EQ(ReadFile(target), "old");
            EXPECT_EQ(FilesIn(outDir.Root()), std::vector<std::string> {"list.txt"});
        }
        EXPECT_TRUE(stoppedInTheWalk) << "signal " << signal << " never came during the walk";
    }
}

// A stop during -o to a FIFO: the reader gets every line written so far, whole, and they are
// the start of the full listing.
TEST_F(BigTree, FifoGetsTheLinesSoFarAfterAStop)
{
    const ChildResult full = RunLister({s_tree->Root()}, "/");
    ASSERT_EQ(full.status, 0) << full.err;
    TempTree outDir;
    const std::string fifo = outDir.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Child lister([&] {
        ::execl(TRESVANE_LIST, TRESVANE_LIST, "-j", "1", "-o", fifo.c_str(), s_tree->Root().c_str(),
                static_cast<char *>(nullptr));
        return 98;
    });
    const int in = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    // The lister fills the FIFO and waits for it to drain: it is in the middle of the walk.
    std::string got;
    char buffer[65536];
    const auto readSome = [&](std::size_t most) {
        const ssize_t r = ::read(in, buffer, std::min(sizeof buffer, most));
        if (r > 0)
            got.append(buffer, static_cast<std::size_t>(r));
        return r > 0;
    };
    while (got.size() < 4096 && readSome(4096 - got.size())) { }
    ASSERT_EQ(got.size(), 4096u);
    ASSERT_EQ(::kill(lister.Pid(), SIGTERM), 0);
    while (readSome(sizeof buffer)) { }
    ::close(in);
    const ChildResult run = lister.Wait();
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_LT(got.size(), full.out.size()) << "the walk stopped early";
    EXPECT_EQ(got.substr(got.size() - 2), "\r\n") << "the last line is whole";
    EXPECT_EQ(full.out.compare(0, got.size(), got), 0) << "the lines so far, as listed";
}

} // namespace
