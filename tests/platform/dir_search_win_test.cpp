// Directory search on Windows: attributes are the entries' own bits.

#include "platform/dir_search.h"
#include "platform/io_error.h"
#include "support/temp_tree_win.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace tresvane::platform {
namespace {

using testing::LinkFixture;
using testing::TempTree;
using testing::Wide;

// The directory is given in UTF-8 and widened, while the mask and the returned names are code page
// bytes. A directory that cannot be opened gives an empty set, not an exception.
std::set<std::string> Search(const std::string &dir, std::string_view mask, unsigned attributeMask)
{
    std::set<std::string> names;
    DirSearch search(Wide(dir), NarrowView(mask), attributeMask);
    DirEntry e;
    while (search.Next(e))
        names.insert(e.name.Bytes());
    return names;
}

class DirSearchWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("plain.txt", "x");
        // Attributes are set outright on each file because the tests compare the whole value, so a
        // bit left over from creation would show up as a difference.
        m_tree.Attributes("plain.txt", FILE_ATTRIBUTE_ARCHIVE);
        m_tree.File("hidden.txt");
        m_tree.Attributes("hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        m_tree.File("system.sys");
        m_tree.Attributes("system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
        m_tree.File("readonly.txt");
        m_tree.Attributes("readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        m_tree.Dir("sub");
        m_tree.Dir("hiddendir");
        // Setting only the hidden bit does not stop this from being a directory; the system keeps
        // that bit, and the expected table has both.
        m_tree.Attributes("hiddendir", FILE_ATTRIBUTE_HIDDEN);
        m_tree.File("中文.TXT");
        m_tree.Attributes("中文.TXT", FILE_ATTRIBUTE_ARCHIVE);
        // In the code page this name is 81 5C, and its second byte is the code of the backslash.
        // It shows whether names are handled by character or by byte.
        m_tree.Dir("乗");
    }
    TempTree m_tree;
};

TEST_F(DirSearchWin, AttributesAreTheEntriesOwnBits)
{
    const Directory dir = Directory::Open(Wide(m_tree.Root()));
    std::map<std::string, unsigned> attrs;
    for (const DirEntry &e : dir.ReadEntries())
        attrs[e.name.Bytes()] = e.attributes;
    const std::map<std::string, unsigned> expected = {
            {"plain.txt", attr::kArchive},
            {"hidden.txt", attr::kHidden | attr::kArchive},
            {"system.sys", attr::kSystem | attr::kArchive},
            {"readonly.txt", attr::kReadOnly | attr::kArchive},
            {"sub", attr::kDirectory},
            {"hiddendir", attr::kDirectory | attr::kHidden},
            {"\xD6\xD0\xCE\xC4.TXT", attr::kArchive},
            {"\x81\x5C", attr::kDirectory},
    };
    EXPECT_EQ(attrs, expected); // "." and ".." never come
}

TEST_F(DirSearchWin, NativeNamesAreUtf16)
{
    const Directory dir = Directory::Open(Wide(m_tree.Root()));
    std::set<std::wstring> names;
    for (const DirEntry &e : dir.ReadEntries())
        names.insert(e.nativeName);
    // The native name holds UTF-16, not the code page bytes, so characters that the code page
    // lacks could still be used to open an entry.
    EXPECT_TRUE(names.count(L"\u4E2D\u6587.TXT"));
    EXPECT_TRUE(names.count(L"\u4E57"));
    // A child opens by its native name.
    EXPECT_NO_THROW(dir.OpenChild(L"\u4E57"));
}

TEST_F(DirSearchWin, ReportingRuleAndMasks)
{
    const std::string chinese = "\xD6\xD0\xCE\xC4.TXT";
    // Read-only does not hold an entry back, but hidden and system do, so hidden.txt, system.sys
    // and hiddendir are absent.
    EXPECT_EQ(Search(m_tree.Root(), "*.*", attr::kDirectory),
              (std::set<std::string> {"plain.txt", "readonly.txt", "sub", chinese, "\x81\x5C"}));
    EXPECT_EQ(Search(m_tree.Root(), "*.*", attr::kAnyFile),
              (std::set<std::string> {"plain.txt", "hidden.txt", "system.sys", "readonly.txt",
                                      chinese}));
    EXPECT_EQ(Search(m_tree.Root(), "*.txt", attr::kAnyFile),
              (std::set<std::string> {"plain.txt", "hidden.txt", "readonly.txt", chinese}));
    // The mask must be read as one double-byte character. Taken byte by byte, its 5C would look
    // like a separator, and a mask with a real separator finds nothing, as the next check shows.
    EXPECT_EQ(Search(m_tree.Root(), "\x81\x5C", attr::kDirectory),
              (std::set<std::string> {"\x81\x5C"}));
    EXPECT_TRUE(Search(m_tree.Root(), "sub\\*", attr::kAnyFile | attr::kDirectory).empty());
    EXPECT_TRUE(Search(m_tree.Path("gone"), "*.*", attr::kAnyFile).empty());
}

TEST(DirectoryWin, OpenErrorsByCode)
{
    TempTree tree;
    tree.File("file.txt");
    // The codes tell the failures apart: 2 when only the last part is missing, 3 when a parent is
    // missing, 267 when the path names a file, and 206 when the path is too long.
    const struct
    {
        std::wstring path;
        int code;
    } cases[] = {
            {Wide(tree.Path("gone")), 2},
            {Wide(tree.Path("gone\\below")), 3},
            {Wide(tree.Path("file.txt")), 267},
            {Wide(tree.Root()) + L"\\" + std::wstring(MaxNativePathLength(), L'x'), 206},
    };
    for (const auto &c : cases) {
        try {
            Directory::Open(c.path);
            ADD_FAILURE() << "opened case " << c.code;
        } catch (const IoError &e) {
            EXPECT_EQ(static_cast<int>(e.Code()), c.code);
        }
    }
}

TEST(DirectoryWin, OpenChildErrorsByCode)
{
    TempTree tree;
    tree.File("file.txt");
    const Directory root = Directory::Open(Wide(tree.Root()));
    // The same codes as for Open, but without 3, since the parent is already open and only the
    // child's own name can be missing. The long name reaches the limit by itself, before the
    // parent's path is counted.
    const struct
    {
        std::wstring name;
        int code;
    } cases[] = {
            {L"gone", 2},
            {L"file.txt", 267},
            {std::wstring(MaxNativePathLength(), L'x'), 206},
    };
    for (const auto &c : cases) {
        try {
            root.OpenChild(c.name);
            ADD_FAILURE() << "opened case " << c.code;
        } catch (const IoError &e) {
            EXPECT_EQ(static_cast<int>(e.Code()), c.code);
        }
    }
}

TEST(DirectoryWin, IdentityIsVolumeAndFileIndex)
{
    TempTree tree;
    tree.Dir("a");
    tree.Dir("b");
    const Directory a = Directory::Open(Wide(tree.Path("a")));
    const Directory b = Directory::Open(Wide(tree.Path("b")));
    const Directory root = Directory::Open(Wide(tree.Root()));
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_EQ(a.Id(), root.OpenChild(L"a").Id());
    // The same directory spelled another way must give the same identity, so it cannot be derived
    // from the path text.
    EXPECT_EQ(a.Id(), Directory::Open(Wide(tree.Path("b\\..\\a"))).Id());
    // A child's child too has the identity Open reads, volume and index.
    tree.Dir("a\\deep");
    EXPECT_EQ(root.OpenChild(L"a").OpenChild(L"deep").Id(),
              Directory::Open(Wide(tree.Path("a\\deep"))).Id());
    // Guards against a child merely taking over its parent's identity, which the comparison of a
    // with its own path would not reveal.
    EXPECT_NE(root.OpenChild(L"a").OpenChild(L"deep").Id(), a.Id());
}

TEST(DirectoryWin, LinkToADirectoryHasItsIdentity)
{
    const std::string fixture = LinkFixture();
    if (fixture.empty())
        GTEST_SKIP() << "no link fixture (it is made from the Linux side)";
    const Directory root = Directory::Open(Wide(fixture + "\\walk"));
    EXPECT_EQ(root.OpenChild(L"dirlink").Id(), root.OpenChild(L"sub").Id());
    // The entry "up" inside sub leads back to the walk directory, so going down can return to the
    // start. The equal identities are what makes such a loop visible, as the paths differ.
    EXPECT_EQ(root.OpenChild(L"sub").OpenChild(L"up").Id(), root.Id());
}

} // namespace
} // namespace tresvane::platform
