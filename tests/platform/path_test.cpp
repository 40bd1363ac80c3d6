/*
 * Checks joining, splitting and resolving of paths, and the choice of the working directory. The
 * first two tests work on text alone and touch no file system, so paths in their tables need not
 * exist. The last one needs a real directory, a link to it and a child process, because its result
 * depends on process-wide state.
 */
#include "platform/path.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tresvane::platform {
namespace {

TEST(Path, JoinSplitAndParts)
{
    // A separator is added unless the directory already ends in one, so "/data" and "/data/" both
    // give "/data/a". An empty directory gets one too: "" and "a" give "/a".
    const struct
    {
        std::string dir, name;
        char separator;
        std::string joined;
    } joins[] = {
            {"/", "a", '/', "/a"},
            {"/data", "a", '/', "/data/a"},
            {"/data/", "a", '/', "/data/a"},
            {"", "a", '/', "/a"},
            {"C:\\", "Windows", '\\', "C:\\Windows"},
            {"C:\\Data", "Sub", '\\', "C:\\Data\\Sub"},
            {"/data", "a", '\\', "/data\\a"},
            // 乗 (81 5C) ends in the separator's byte but is no separator.
            {"C:\\\x81\x5C", "a", '\\', "C:\\\x81\x5C\\a"},
            {"C:\\\x81\x5C\\", "a", '\\', "C:\\\x81\x5C\\a"},
    };
    for (const auto &j : joins)
        EXPECT_EQ(JoinPath(NarrowView(j.dir), NarrowView(j.name), j.separator).Bytes(), j.joined)
                << j.dir << " + " << j.name;
    // Native paths: a trailing "/" byte is always the separator.
    EXPECT_EQ(JoinNativePath("/", "a"), "/a");
    EXPECT_EQ(JoinNativePath("/data", "a"), "/data/a");
    EXPECT_EQ(JoinNativePath("", "a"), "/a");
    // In UTF-8 the bytes of a character beyond ASCII are all 80 or higher, as in E4 B9 97, so none
    // can be taken for "/" and no lead byte check is needed.
    EXPECT_EQ(JoinNativePath("/\xE4\xB9\x97/", "a"), "/\xE4\xB9\x97/a");

    // PathComponents drops empty parts, while DirectoryOf and BaseNameOf cut at the last "/". So
    // "/a//b/" has the components a and b, but the directory "/a//b" and an empty base name.
    // Without any "/" the directory is ".".
    const struct
    {
        std::string path;
        std::vector<std::string> components;
        std::string directory, base;
    } splits[] = {
            {"/", {}, "/", ""},
            {"/a", {"a"}, "/", "a"},
            {"/a//b/", {"a", "b"}, "/a//b", ""},
            {"a/b", {"a", "b"}, "a", "b"},
            {"name", {"name"}, ".", "name"},
            {"", {}, ".", ""},
            {"/中文/文件", {"中文", "文件"}, "/中文", "文件"},
    };
    for (const auto &s : splits) {
        EXPECT_EQ(PathComponents(s.path), s.components) << s.path;
        EXPECT_EQ(DirectoryOf(s.path), s.directory) << s.path;
        EXPECT_EQ(BaseNameOf(s.path), s.base) << s.path;
    }
}

TEST(Path, LogicalAbsolutePath)
{
    // For "./sub/../other//" in /home/u, "." is dropped, ".." takes sub away and the empty parts
    // vanish, leaving /home/u/other. Going up from the root stays at the root, and an absolute
    // path ignores the base.
    const struct
    {
        std::string path, base, absolute;
    } cases[] = {
            {".", "/home/u", "/home/u"},
            {"", "/home/u", "/home/u"},
            {"sub", "/home/u", "/home/u/sub"},
            {"./sub/../other//", "/home/u", "/home/u/other"},
            {"..", "/home/u", "/home"},
            {"../../..", "/home/u", "/"},
            {"/abs/./x/..", "/home/u", "/abs"},
            {"/..", "/home/u", "/"},
            {"/", "/home/u", "/"},
            {"link/..", "/home/u", "/home/u"}, // by name, never through the link
            {"sub", "/", "/sub"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LogicalAbsolutePath(c.path, c.base), c.absolute) << c.path << " in " << c.base;
}

// $PWD is taken when it names the current directory, so a directory reached through a link
// keeps the link's name; otherwise the system's current directory is.
TEST(Path, WorkingDirectoryPrefersAMatchingPwd)
{
    testing::TempTree tree;
    const std::string real = tree.Dir("real");
    tree.Link(real, "viewed");
    const std::string viewed = tree.Path("viewed");
    const auto run = [&](const char *pwd) {
        // chdir and setenv change the whole process, so they run in a child and leave the other
        // tests' directory and environment alone.
        return testing::RunInChild([&] {
            if (::chdir(viewed.c_str()) != 0)
                return 1;
            ::setenv("PWD", pwd, 1);
            // The child's standard output carries the result back to the parent as out.
            std::fputs(WorkingDirectory().c_str(), stdout);
            return 0;
        });
    };
    EXPECT_EQ(run(viewed.c_str()).out, viewed);
    char resolved[PATH_MAX];
    // The temporary tree may itself lie behind a link, so the expected path is resolved first.
    ASSERT_NE(::realpath(real.c_str(), resolved), nullptr);
    EXPECT_EQ(run(tree.Root().c_str()).out, resolved) << "a $PWD elsewhere is not used";
    // A relative $PWD is not taken either.
    EXPECT_EQ(run("relative").out, resolved);
}

} // namespace
} // namespace tresvane::platform
