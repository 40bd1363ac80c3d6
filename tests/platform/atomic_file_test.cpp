#include "platform/atomic_file.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tresvane::platform {
namespace {

using testing::ReadFile;
using testing::TempTree;

std::size_t EntriesIn(const std::string &dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFile, ReplacesOnlyOnCommitAndKeepsPermissions)
{
    TempTree tree;
    const std::string target = tree.file("out.txt", "old content");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        AtomicFile file(target);
        file.Write("new ");
        file.Write(std::string(3 << 20, 'x')); // past the buffer
        EXPECT_EQ(ReadFile(target), "old content");
        file.Commit();
    }
    const std::string content = ReadFile(target);
    EXPECT_EQ(content.size(), 4u + (3u << 20));
    EXPECT_EQ(content.substr(0, 5), "new x");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(tree.root()), 1u); // no temporary file left
}

TEST(AtomicFile, AbandonedWriteLeavesTheOldFile)
{
    TempTree tree;
    const std::string target = tree.file("out.txt", "keep me");
    {
        AtomicFile file(target);
        file.Write("partial");
    }
    EXPECT_EQ(ReadFile(target), "keep me");
    EXPECT_EQ(EntriesIn(tree.root()), 1u);
}

TEST(AtomicFile, CannotCreate)
{
    TempTree tree;
    tree.dir("adir");
    const struct
    {
        std::string path;
        const char *reason;
    } cases[] = {
            {tree.path("missing/out.txt"), "No such file or directory"},
            {tree.path("adir"), "Is a directory"},
    };
    for (const auto &c : cases) {
        try {
            AtomicFile file(c.path);
            FAIL() << "created " << c.path;
        } catch (const FileError &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + c.path + "\". " + c.reason);
        }
    }
}

// A write that the system cuts short (here by a file-size limit) is an error, and the old file
// stays whole. Run in a child so that the limit does not reach the rest of the tests.
TEST(AtomicFile, ShortWriteIsReportedAndOldFileKept)
{
    TempTree tree;
    const std::string target = tree.file("out.txt", "precious");
    const testing::ChildResult run = testing::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            AtomicFile file(target);
            file.Write(std::string(5000, 'y'));
            file.Commit();
        } catch (const FileError &) {
            return 7;
        }
        return 0;
    });
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_EQ(EntriesIn(tree.root()), 1u);
}

} // namespace
} // namespace tresvane::platform

namespace tresvane::platform {
namespace {

TEST(AtomicFile, WritesThroughALink)
{
    TempTree tree;
    const std::string real = tree.file("data/real.txt", "old");
    tree.link("data/real.txt", "link.txt");
    AtomicFile file(tree.path("link.txt"));
    file.Write("new");
    file.Commit();
    EXPECT_EQ(ReadFile(real), "new");
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(tree.path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

} // namespace
} // namespace tresvane::platform
