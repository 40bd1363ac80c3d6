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

std::set<std::string> Search(const std::string &dir, std::string_view mask, unsigned attributeMask)
{
    std::set<std::string> names;
    DirSearch search(Wide(dir), NarrowView(mask), attributeMask);
    DirEntry e;
    while (search.Next(e))
        names.insert(e.name.bytes());
    return names;
}

class DirSearchWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.file("plain.txt", "x");
        tree.attributes("plain.txt", FILE_ATTRIBUTE_ARCHIVE);
        tree.file("hidden.txt");
        tree.attributes("hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        tree.file("system.sys");
        tree.attributes("system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
        tree.file("readonly.txt");
        tree.attributes("readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        tree.dir("sub");
        tree.dir("hiddendir");
        tree.attributes("hiddendir", FILE_ATTRIBUTE_HIDDEN);
        tree.file("中文.TXT");
        tree.attributes("中文.TXT", FILE_ATTRIBUTE_ARCHIVE);
        tree.dir("乗");
    }
    TempTree tree;
};

TEST_F(DirSearchWin, AttributesAreTheEntriesOwnBits)
{
    const Directory dir = Directory::Open(Wide(tree.root()));
    std::map<std::string, unsigned> attrs;
    for (const DirEntry &e : dir.ReadEntries())
        attrs[e.name.bytes()] = e.attributes;
    const std::map<std::string, unsigned> expected = {
            {"plain.txt", attr::Archive},
            {"hidden.txt", attr::Hidden | attr::Archive},
            {"system.sys", attr::System | attr::Archive},
            {"readonly.txt", attr::ReadOnly | attr::Archive},
            {"sub", attr::Directory},
            {"hiddendir", attr::Directory | attr::Hidden},
            {"\xD6\xD0\xCE\xC4.TXT", attr::Archive},
            {"\x81\x5C", attr::Directory},
    };
    EXPECT_EQ(attrs, expected); // "." and ".." never come
}

TEST_F(DirSearchWin, NativeNamesAreUtf16)
{
    const Directory dir = Directory::Open(Wide(tree.root()));
    std::set<std::wstring> names;
    for (const DirEntry &e : dir.ReadEntries())
        names.insert(e.nativeName);
    EXPECT_TRUE(names.count(L"\u4E2D\u6587.TXT"));
    EXPECT_TRUE(names.count(L"\u4E57"));
    // A child opens by its native name.
    EXPECT_NO_THROW(dir.OpenChild(L"\u4E57"));
}

TEST_F(DirSearchWin, ReportingRuleAndMasks)
{
    const std::string chinese = "\xD6\xD0\xCE\xC4.TXT";
    EXPECT_EQ(Search(tree.root(), "*.*", attr::Directory),
              (std::set<std::string> {"plain.txt", "readonly.txt", "sub", chinese, "\x81\x5C"}));
    EXPECT_EQ(Search(tree.root(), "*.*", attr::AnyFile),
              (std::set<std::string> {"plain.txt", "hidden.txt", "system.sys", "readonly.txt",
                                      chinese}));
    EXPECT_EQ(Search(tree.root(), "*.txt", attr::AnyFile),
              (std::set<std::string> {"plain.txt", "hidden.txt", "readonly.txt", chinese}));
    EXPECT_EQ(Search(tree.root(), "\x81\x5C", attr::Directory),
              (std::set<std::string> {"\x81\x5C"}));
    EXPECT_TRUE(Search(tree.root(), "sub\\*", attr::AnyFile | attr::Directory).empty());
    EXPECT_TRUE(Search(tree.path("gone"), "*.*", attr::AnyFile).empty());
}

TEST(DirectoryWin, OpenErrorsByCode)
{
    TempTree tree;
    tree.file("file.txt");
    const struct
    {
        std::wstring path;
        int code;
    } cases[] = {
            {Wide(tree.path("gone")), 2},
            {Wide(tree.path("gone\\below")), 3},
            {Wide(tree.path("file.txt")), 267},
            {Wide(tree.root()) + L"\\" + std::wstring(MaxNativePathLength(), L'x'), 206},
    };
    for (const auto &c : cases) {
        try {
            Directory::Open(c.path);
            ADD_FAILURE() << "opened case " << c.code;
        } catch (const IoError &e) {
            EXPECT_EQ(static_cast<int>(e.code()), c.code);
        }
    }
}

TEST(DirectoryWin, IdentityIsVolumeAndFileIndex)
{
    TempTree tree;
    tree.dir("a");
    tree.dir("b");
    const Directory a = Directory::Open(Wide(tree.path("a")));
    const Directory b = Directory::Open(Wide(tree.path("b")));
    const Directory root = Directory::Open(Wide(tree.root()));
    EXPECT_NE(a.id(), b.id());
    EXPECT_EQ(a.id(), root.OpenChild(L"a").id());
    EXPECT_EQ(a.id(), Directory::Open(Wide(tree.path("b\\..\\a"))).id());
}

TEST(DirectoryWin, LinkToADirectoryHasItsIdentity)
{
    const std::string fixture = LinkFixture();
    if (fixture.empty())
        GTEST_SKIP() << "no link fixture (it is made from the Linux side)";
    const Directory root = Directory::Open(Wide(fixture + "\\walk"));
    EXPECT_EQ(root.OpenChild(L"dirlink").id(), root.OpenChild(L"sub").id());
    EXPECT_EQ(root.OpenChild(L"sub").OpenChild(L"up").id(), root.id());
}

} // namespace
} // namespace tresvane::platform
