// End-to-end runs of the command-line lister.

#include "support/child_process.h"
#include "support/temp_tree.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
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
        tree.file("a.txt");
        tree.file("中文/c.txt");
        tree.dir("中文/Deep");
        root = tree.root();
        sub = root + "/" + kChinese;
    }

    std::string Expected(const std::string &eol) const
    {
        const std::string rootName = root.substr(root.rfind('/') + 1);
        return root + eol + Units(root) + " " + kBranch + Repeat(kHorizontal, rootName.size() + 1)
               + "a.txt" + eol + Units(root) + "|" + kChinese + eol + Units(sub) + " " + kBranch
               + Repeat(kHorizontal, 5) + "c.txt" + eol + Units(sub) + "|Deep" + eol;
    }

    TempTree tree;
    std::string root, sub;
};

TEST_F(ListerTree, WritesGbkWithCrLfByDefault)
{
    const ChildResult run = RunLister({root}, "/");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, Expected("\r\n"));
    EXPECT_EQ(run.err, "");
}

TEST_F(ListerTree, Utf8AndLf)
{
    const ChildResult run = RunLister({"--encoding", "utf-8", "--eol", "lf", root}, "/");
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
    const std::string u = Units(root);
    const std::string rootName = root.substr(root.rfind('/') + 1);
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
            {{"-s"}, std::string(root.size() + 1, ' ') + "a.txt"},
            {{"--space", "--blank", "."}, std::string(root.size() + 1, '.') + "a.txt"},
            {{"--blank", "", "--branch", "+", "--horizontal", "="},
             Repeat("|", 2) + "+" + Repeat("=", rootName.size() + 1) + "a.txt"},
            {{"--vertical", "!", "-d"}, bangs + "!" + kChinese},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(root);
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
    other.link(root, "viewed");
    const std::string logical = other.path("viewed");
    // ".." and "." are taken by name, the link stays as given.
    const ChildResult run = RunLister({"--eol", "lf", "./中文/..//"}, logical, logical);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), logical);
    // Without a usable PWD the physical working directory is the base.
    const ChildResult fallback = RunLister({"--eol", "lf"}, root, "/nonexistent");
    EXPECT_EQ(fallback.out.substr(0, fallback.out.find('\n')), root);
    const ChildResult slash = RunLister({"--eol", "lf", "-d", "/.."}, "/");
    EXPECT_EQ(slash.out.substr(0, slash.out.find('\n')), "/");
}

TEST_F(ListerTree, OutputFileReplacedWhole)
{
    const std::string target = tree.path("listing.txt");
    tree.file("listing.txt", std::string(100000, 'o'));
    const ChildResult run = RunLister({"-o", target, root + "/中文"}, "/");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(target), sub + "\r\n" + Units(sub) + " " + kBranch + Repeat(kHorizontal, 5)
                                        + "c.txt\r\n" + Units(sub) + "|Deep\r\n");
}

TEST_F(ListerTree, OutputFileThatCannotBeWritten)
{
    const std::string target = tree.path("nodir/listing.txt");
    const ChildResult run = RunLister({"--output", target, root}, "/");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot create file \"" + target + "\". No such file or directory.\n");
}

TEST_F(ListerTree, ErrorKeepsTheLinesSoFar)
{
    const std::string gone = root + "/gone";
    const ChildResult run = RunLister({gone}, "/");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, gone + "\r\n");
    EXPECT_EQ(run.err, "File not found.\n");

    const std::string target = tree.file("kept.txt", "old");
    const ChildResult toFile = RunLister({"-o", target, gone}, "/");
    EXPECT_EQ(toFile.status, 1);
    EXPECT_EQ(ReadFile(target), gone + "\r\n") << "the lines so far are written";
}

TEST(ListerUsage, BadUsageExitsWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
            {"--bogus"}, {"-x"}, {"--encoding", "latin1"}, {"--eol", "cr"}, {"-m"},
            {"a", "b"},  {""},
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

// An interrupt ends the walk: the lines so far are written whole and the status is 130.
TEST(ListerInterrupt, StopsAndKeepsWholeLines)
{
    TempTree tree;
    const std::string filler(100, 'f');
    for (int d = 0; d < 30; ++d)
        for (int f = 0; f < 600; ++f)
            tree.file("d" + std::to_string(d) + "/" + std::to_string(f) + filler);

    Child lister([&] {
        ::execl(TRESVANE_LIST, TRESVANE_LIST, tree.root().c_str(), static_cast<char *>(nullptr));
        return 98;
    });
    // The lister fills the pipe and waits for it to drain: it is in the middle of the walk.
    std::string out = lister.Read(4096);
    ASSERT_EQ(out.size(), 4096u);
    ::usleep(100000);
    ASSERT_EQ(::kill(lister.pid(), SIGINT), 0);
    const ChildResult run = lister.Wait();
    out += run.out;
    EXPECT_EQ(run.signal, 0) << "the lister ends by itself";
    EXPECT_EQ(run.status, 130);
    const auto lines = std::count(out.begin(), out.end(), '\n');
    EXPECT_LT(lines, 1 + 30 + 30 * 600) << "the walk stopped early";
    EXPECT_GT(lines, 1);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n") << "the last line is whole";
}

} // namespace
