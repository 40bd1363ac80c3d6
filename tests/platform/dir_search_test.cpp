/*
 * Runs the POSIX directory reader and the masked search against real temporary trees. One helper
 * takes entries and attributes straight from an open Directory, the other drains a DirSearch into
 * a set of code page names, so neither depends on the order the file system gives. The two layers
 * differ on failure: opening or reading a Directory throws IoError, while a search just yields
 * nothing. Some tests swap the low-level reader to force cases that a real file system seldom
 * shows.
 */
#include "platform/dir_search.h"
#include "platform/io_error.h"
#include "support/child_process.h"
#include "support/dir_readers.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace tresvane::platform {
namespace {

using testing::TempTree;

std::map<std::string, unsigned> AttributesByName(const Directory &dir)
{
    std::map<std::string, unsigned> result;
    for (const DirEntry &e : dir.ReadEntries())
        result[e.nativeName] = e.attributes;
    return result;
}

// The mask is taken as code page bytes and the names come back the same way, so expected sets
// spell 中文 as D6 D0 CE C4.
std::set<std::string> Search(const std::string &dir, std::string_view mask, unsigned attributeMask)
{
    std::set<std::string> names;
    DirSearch search(dir, NarrowView(mask), attributeMask);
    DirEntry e;
    while (search.Next(e))
        names.insert(e.name.Bytes());
    return names;
}

class DirSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("plain.txt", "x");
        m_tree.File(".hidden");
        m_tree.Dir("sub");
        m_tree.Dir(".hiddendir");
        // Link takes the target first and the link's own name second, so the missing "nowhere" is
        // what makes "broken" a dangling link.
        m_tree.Link("sub", "dirlink");
        m_tree.Link("plain.txt", "filelink");
        m_tree.Link("nowhere", "broken");
        ASSERT_EQ(::mkfifo(m_tree.Path("pipe").c_str(), 0644), 0);
        m_tree.File("中文.TXT");
    }
    TempTree m_tree;
};

// A link carries the attributes of what it points to, so filelink equals plain.txt and dirlink
// equals sub. A dangling link and a pipe are neither plain file nor directory and get no bits.
// Hidden comes from the leading dot.
const std::map<std::string, unsigned> kTreeAttributes = {
        {"plain.txt", attr::kArchive},
        {".hidden", attr::kArchive | attr::kHidden},
        {"sub", attr::kDirectory},
        {".hiddendir", attr::kDirectory | attr::kHidden},
        {"dirlink", attr::kDirectory},
        {"filelink", attr::kArchive},
        {"broken", 0},
        {"pipe", 0},
        {"中文.TXT", attr::kArchive},
};

TEST_F(DirSearchTest, AttributesFollowLinks)
{
    const Directory dir = Directory::Open(m_tree.Root());
    EXPECT_EQ(AttributesByName(dir), kTreeAttributes); // "." and ".." never come
}

// Where the file system does not record the entry types, each entry is looked up.
TEST_F(DirSearchTest, UnknownEntryTypesAreLookedUp)
{
    const testing::DirReaderSwap unknown(testing::UnknownTypeReader);
    const Directory dir = Directory::Open(m_tree.Root());
    // The same table must hold as with the normal reader, so the lookup has to follow links too
    // and must not fail on the dangling one.
    EXPECT_EQ(AttributesByName(dir), kTreeAttributes);
}

TEST_F(DirSearchTest, NarrowNamesBesideNativeOnes)
{
    const Directory dir = Directory::Open(m_tree.Root());
    for (const DirEntry &e : dir.ReadEntries()) {
        if (e.nativeName == "中文.TXT")
            EXPECT_EQ(e.name.Bytes(), "\xD6\xD0\xCE\xC4.TXT");
        else
            EXPECT_EQ(e.name.Bytes(), e.nativeName);
    }
}

TEST_F(DirSearchTest, ReportingRuleAndMasks)
{
    // Directory mask: directories and plain files, nothing hidden.
    EXPECT_EQ(Search(m_tree.Root(), "*.*", attr::kDirectory),
              (std::set<std::string> {"plain.txt", "sub", "dirlink", "filelink", "broken", "pipe",
                                      "\xD6\xD0\xCE\xC4.TXT"}));
    // File mask: everything but directories, hidden files included.
    EXPECT_EQ(Search(m_tree.Root(), "*.*", attr::kAnyFile),
              (std::set<std::string> {"plain.txt", ".hidden", "filelink", "broken", "pipe",
                                      "\xD6\xD0\xCE\xC4.TXT"}));
    // Matching ignores case, so the name ending in .TXT is found as well.
    EXPECT_EQ(Search(m_tree.Root(), "*.txt", attr::kAnyFile),
              (std::set<std::string> {"plain.txt", "\xD6\xD0\xCE\xC4.TXT"}));
    // An empty mask matches nothing, whereas *.* above matches even names without a dot, such as
    // pipe.
    EXPECT_TRUE(Search(m_tree.Root(), "", attr::kAnyFile).empty());
    EXPECT_TRUE(Search(m_tree.Root(), "*.none", attr::kAnyFile).empty());
}

// The entry's attributes come first, the search mask second. An entry is held back when it has a
// hidden, system or directory bit that the mask lacks: a hidden directory fails against kDirectory
// because of its hidden bit. Archive and read-only bits never hold an entry back. kAnyFile does
// not include directories.
TEST(SearchReports, RuleTable)
{
    EXPECT_TRUE(SearchReports(attr::kArchive, 0));
    EXPECT_TRUE(SearchReports(attr::kReadOnly | attr::kArchive, 0));
    EXPECT_FALSE(SearchReports(attr::kHidden, 0));
    EXPECT_FALSE(SearchReports(attr::kDirectory, attr::kAnyFile));
    EXPECT_TRUE(SearchReports(attr::kDirectory, attr::kDirectory));
    EXPECT_FALSE(SearchReports(attr::kDirectory | attr::kHidden, attr::kDirectory));
    EXPECT_TRUE(SearchReports(attr::kHidden | attr::kSystem, attr::kAnyFile));
}

TEST(DirSearchErrors, MissingDirectoryYieldsNothingButOpenRaises)
{
    TempTree tree;
    const std::string gone = tree.Path("gone");
    EXPECT_TRUE(Search(gone, "*.*", attr::kAnyFile).empty());
    try {
        Directory::Open(gone);
        FAIL() << "opening a missing directory succeeded";
    } catch (const IoError &e) {
        EXPECT_EQ(e.Code(), IoCode::FileNotFound);
        EXPECT_STREQ(e.what(), "File not found");
    }
    tree.File("file");
    try {
        Directory::Open(tree.Path("file"));
        FAIL() << "opening a file as a directory succeeded";
    } catch (const IoError &e) {
        EXPECT_EQ(e.Code(), IoCode::InvalidFilename);
    }
}

// A read that fails after the first entries is an error, never the end of the directory.
TEST(DirSearchErrors, ReadFailingPartWayRaises)
{
    TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.File("file" + std::to_string(i));
    // Opened before the reader is swapped, so that the failure can only come from ReadEntries.
    const Directory dir = Directory::Open(tree.Root());
    const testing::DirReaderSwap failing(testing::FailingAfterFirstBlockReader);
    try {
        const auto entries = dir.ReadEntries();
        FAIL() << "the read ended quietly after " << entries.size() << " entries";
    } catch (const IoError &e) {
        EXPECT_STREQ(e.what(), "I/O error 5");
    }
    // The search also drops the names read before the failure, so a caller cannot tell this from
    // an empty directory.
    EXPECT_TRUE(Search(tree.Root(), "*.*", attr::kAnyFile).empty()) << "a search yields nothing";
}

// Entering a directory needs both read and search permission, checked as the user (root's
// access is not stopped by permission bits).
TEST(DirSearchErrors, OpeningNeedsReadAndSearchPermission)
{
    TempTree tree;
    // Whichever permission digit applies to the user, 0644 lacks search and 0311 lacks read, so
    // each failing case lacks exactly one of the two.
    const struct
    {
        const char *name;
        mode_t mode;
        const char *result;
    } cases[] = {
            {"both", 0755, "opened"},
            {"readonly", 0644, "File access denied"},
            {"searchonly", 0311, "File access denied"},
    };
    // The child runs as another user and must get through the root itself, or even the "both" case
    // would be denied.
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    for (const auto &c : cases) {
        tree.Dir(c.name);
        ASSERT_EQ(::chmod(tree.Path(c.name).c_str(), c.mode), 0);
    }
    for (const auto &c : cases) {
        const auto run = testing::RunInChild(
                [&] {
                    // The child reports through its output and exits with 0 either way. "opened"
                    // appears only if the open by path and the one through the parent both
                    // succeed.
                    try {
                        const Directory dir = Directory::Open(tree.Path(c.name));
                        const Directory parent = Directory::Open(tree.Root());
                        const Directory child = parent.OpenChild(c.name);
                        std::fputs("opened", stdout);
                    } catch (const IoError &e) {
                        std::fputs(e.what(), stdout);
                    }
                    return 0;
                },
                {.asNobody = true});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.result) << c.name;
    }
}

TEST(DirSearchErrors, ChildrenOpenRelativeToTheirParent)
{
    TempTree tree;
    tree.Dir("a/b");
    tree.File("a/b/inside");
    Directory a = Directory::Open(tree.Path("a"));
    // Renaming the parent under an open handle does not lose the way down.
    ASSERT_EQ(::rename(tree.Path("a").c_str(), tree.Path("moved").c_str()), 0);
    // The path a was opened by no longer exists, so this works only if the child is found through
    // the open handle.
    const Directory b = a.OpenChild("b");
    const auto entries = b.ReadEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name.Bytes(), "inside");
    EXPECT_NE(b.Id(), a.Id());
}

} // namespace
} // namespace tresvane::platform
