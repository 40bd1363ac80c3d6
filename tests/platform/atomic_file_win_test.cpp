// Atomic file writes on Windows.

#include "platform/atomic_file.h"
#include "support/temp_tree_win.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tresvane::platform {
namespace {

using testing::FsPath;
using testing::ReadFile;
using testing::TempTree;
using testing::Wide;

// Counts the direct children of dir without descending. The iterator leaves out only "." and "..",
// so a stray temporary file raises the count even if it is hidden.
std::size_t EntriesIn(const std::string &dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(FsPath(dir)))
        ++n;
    return n;
}

bool StartsWith(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(AtomicFileWin, ReplacesOnlyOnCommitAndKeepsAttributes)
{
    TempTree tree;
    const std::string target = tree.File("中文 out.txt", "old content");
    ASSERT_TRUE(::SetFileAttributesW(Wide(target).c_str(), FILE_ATTRIBUTE_HIDDEN));
    {
        AtomicFile file(target);
        file.Write("new ");
        file.Write(std::string(3 << 20, 'x')); // past the buffer
        // By now 4 + 3,145,728 bytes have been handed over, yet a reader of the target must still
        // see the old text, as only Commit may change it.
        EXPECT_EQ(ReadFile(target), "old content");
        file.Commit();
    }
    const std::string content = ReadFile(target);
    EXPECT_EQ(content.size(), 4u + (3u << 20));
    EXPECT_EQ(content.substr(0, 5), "new x");
    EXPECT_TRUE(::GetFileAttributesW(Wide(target).c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(EntriesIn(tree.Root()), 1u); // no temporary file left
}

TEST(AtomicFileWin, NewFileAndAbandonedWrite)
{
    TempTree tree;
    {
        AtomicFile file(tree.Path("new.txt"));
        file.Write("fresh");
        file.Commit();
    }
    EXPECT_EQ(ReadFile(tree.Path("new.txt")), "fresh");
    {
        // This second writer goes out of scope without Commit, so its text must be dropped and the
        // committed one must stay.
        AtomicFile file(tree.Path("new.txt"));
        file.Write("partial");
    }
    EXPECT_EQ(ReadFile(tree.Path("new.txt")), "fresh");
    {
        AtomicFile file(tree.Path("never.txt"));
        file.Write("partial");
    }
    // Only new.txt may remain, with neither never.txt nor a temporary file from the two abandoned
    // writers.
    EXPECT_EQ(EntriesIn(tree.Root()), 1u);
}

TEST(AtomicFileWin, CannotCreate)
{
    TempTree tree;
    tree.Dir("adir");
    const std::string readOnly = tree.File("readonly.txt", "keep");
    ASSERT_TRUE(::SetFileAttributesW(Wide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    // A missing parent, a directory, a directory with a trailing separator and a read-only file
    // must each be refused by the constructor, before any Write.
    for (const std::string &path :
         {tree.Path("missing\\out.txt"), tree.Path("adir"), tree.Path("adir\\"), readOnly}) {
        try {
            AtomicFile file(path);
            ADD_FAILURE() << "created " << path;
        } catch (const FileError &e) {
            EXPECT_TRUE(StartsWith(e.what(), "Cannot create file \"" + path + "\". ")) << e.what();
            // The fixed text is 23 characters long, 20 up to and including the opening quote and 3
            // from the closing quote on, so a longer message has a reason after it.
            EXPECT_GT(std::string(e.what()).size(), path.size() + 23) << "a reason follows";
        }
    }
    EXPECT_EQ(ReadFile(readOnly), "keep");
    EXPECT_EQ(EntriesIn(tree.Root()), 2u);
}

// A device is written directly, never replaced by a file.
TEST(AtomicFileWin, DeviceIsWrittenDirectly)
{
    AtomicFile file("NUL");
    file.Write("to nowhere");
    EXPECT_NO_THROW(file.Commit());
}

TEST(AtomicFileWin, WritesThroughALinkFromTheLinuxSide)
{
    const std::string fixture = testing::LinkFixture();
    if (fixture.empty())
        GTEST_SKIP() << "no link fixture (it is made from the Linux side)";
    const std::string link = fixture + "\\write\\link.txt";
    {
        AtomicFile file(link);
        file.Write("written through");
        file.Commit();
    }
    // Reads the real file, not the link: had the commit put a plain file in the link's place,
    // reading the link would still give the new text.
    EXPECT_EQ(ReadFile(fixture + "\\write\\real\\target.txt"), "written through");
    // That the link is still a link is checked from the Linux side after the tests.
}

} // namespace
} // namespace tresvane::platform
