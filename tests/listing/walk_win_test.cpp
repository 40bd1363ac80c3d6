// The walk on Windows: a real tree with hidden, system and read-only entries, names whose
// double-byte characters end in the separator byte, and links made from the Linux side.

#include "listing/walk.h"
#include "listing/walk_support.h"
#include "platform/io_error.h"
#include "support/temp_tree_win.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace tresvane::listing {
namespace {

using namespace listing::testing;
using tresvane::testing::LinkFixture;
using tresvane::testing::TempTree;
using tresvane::testing::Wide;

const LineMarks kMarks = Marks("+", ".", ">", "-");
const std::string kChinese = "\xD6\xD0\xCE\xC4"; // 中文
const std::string kNorikae = "\x81\x5C"; // 乗: its trail byte is the backslash

class WalkTreeWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tree.File("a.txt");
        m_tree.File("b.doc");
        m_tree.File("中文.txt");
        m_tree.File("\xF0\x9F\x98\x80.txt"); // an emoji: the code page lacks it
        m_tree.File("hidden.txt");
        m_tree.Attributes("hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        m_tree.File("system.sys");
        m_tree.Attributes("system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
        m_tree.File("readonly.txt");
        m_tree.Attributes("readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        m_tree.File("hiddendir/x.txt");
        m_tree.Attributes("hiddendir", FILE_ATTRIBUTE_HIDDEN);
        m_tree.File("systemdir/y.txt");
        m_tree.Attributes("systemdir", FILE_ATTRIBUTE_SYSTEM);
        m_tree.Dir("empty");
        m_tree.File("sub/c.txt");
        m_tree.Dir("sub/deep");
        m_tree.File("乗/乗.txt");
        m_tree.File("乗/乗乗/z.txt");
        m_root = NarrowPath(Wide(m_tree.Root())).Bytes();
    }

    static Node Full()
    {
        const Node sub {{"c.txt"}, {{"deep", {}}}};
        const Node norikae {{kNorikae + ".txt"}, {{kNorikae + kNorikae, Node {{"z.txt"}, {}}}}};
        return Node {{"a.txt", "b.doc", kChinese + ".txt", "?.txt", "hidden.txt", "system.sys",
                      "readonly.txt"},
                     {{"empty", {}}, {"sub", sub}, {kNorikae, norikae}}};
    }

    std::vector<std::string> Walk(RecordingHost &host) const
    {
        WalkDirectory(host, Wide(m_tree.Root()));
        return host.lines;
    }

    TempTree m_tree;
    std::string m_root;
};

TEST_F(WalkTreeWin, SettingsTable)
{
    Node txtOnly = Full();
    txtOnly.files = {"a.txt", kChinese + ".txt", "?.txt", "hidden.txt", "readonly.txt"};
    Node norikaeOnly = WithoutFiles(Full());
    norikaeOnly.dirs[kNorikae].files = {kNorikae + ".txt"};
    Node systemOnly = WithoutFiles(Full());
    systemOnly.files = {"system.sys"};

    const struct
    {
        const char *what;
        std::function<void(RecordingHost &)> set;
        Node expected;
    } cases[] = {
            {"defaults", [](RecordingHost &) {}, Full()},
            {"hide files", [](RecordingHost &h) { h.hideFiles = true; }, WithoutFiles(Full())},
            {"txt mask", [](RecordingHost &h) { h.mask = "*.TXT"; }, txtOnly},
            {"system files are listed", [](RecordingHost &h) { h.mask = "*.sys"; }, systemOnly},
            {"mask ending in the separator byte",
             [](RecordingHost &h) { h.mask = kNorikae + ".*"; }, norikaeOnly},
            {"mask with a separator", [](RecordingHost &h) { h.mask = "sub\\*.*"; },
             WithoutFiles(Full())},
            {"empty mask", [](RecordingHost &h) { h.mask = ""; }, WithoutFiles(Full())},
    };
    for (const auto &c : cases) {
        RecordingHost host;
        c.set(host);
        const auto lines = Walk(host);
        EXPECT_EQ(Diffable(Canonical(lines, m_root, kMarks)),
                  Diffable(Rendered(c.expected, m_root, kMarks)))
                << c.what;
    }
}

// The prefixes under a directory whose name ends in 0x5C: the trail byte is no separator, so
// the names inside start where they stand in their full paths.
// Read ahead by other threads, the walk writes the same lines as it does reading one directory
// after another.
TEST_F(WalkTreeWin, ReadAheadGivesTheSameLines)
{
    RecordingHost alone;
    ReadAheadOptions oneByOne;
    oneByOne.threads = 1;
    WalkDirectory(alone, Wide(m_tree.Root()), oneByOne);

    const auto walkThread = std::this_thread::get_id();
    std::atomic<int> byReaders {0};
    ReadAheadOptions ahead;
    ahead.slowRead = {};
    ahead.beforeRead = [&](const platform::NativeString &) {
        if (std::this_thread::get_id() != walkThread)
            ++byReaders;
    };
    RecordingHost host;
    host.onPump = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    WalkDirectory(host, Wide(m_tree.Root()), ahead);
    EXPECT_EQ(Diffable(host.lines), Diffable(alone.lines));
    EXPECT_GT(byReaders.load(), 0) << "the readers did the reading";
}

TEST_F(WalkTreeWin, DoubleByteNameEndingInTheSeparatorByte)
{
    RecordingHost host;
    host.mask = "z.txt";
    const auto lines = Walk(host);
    const std::string inside = m_root + "\\" + kNorikae + "\\" + kNorikae + kNorikae;
    std::string units;
    for (std::size_t i = 0; i < inside.size(); ++i)
        units += inside[i] == '\\' && (i == 0 || inside[i - 1] != '\x81') ? '+' : '.';
    EXPECT_NE(std::find(lines.begin(), lines.end(), units + ".>-----z.txt"), lines.end())
            << Diffable(lines);
}

TEST(WalkErrorsWin, StartThatCannotBeEntered)
{
    TempTree tree;
    tree.File("file.txt");
    const struct
    {
        std::string path;
        int code;
    } cases[] = {
            {tree.Path("gone"), 2},
            {tree.Path("gone\\deeper"), 3},
            {tree.Path("file.txt"), 267},
    };
    for (const auto &c : cases) {
        RecordingHost host;
        try {
            WalkDirectory(host, Wide(c.path));
            ADD_FAILURE() << "walked " << c.path;
        } catch (const platform::IoError &e) {
            EXPECT_EQ(static_cast<int>(e.Code()), c.code) << c.path;
        }
        EXPECT_TRUE(host.lines.empty());
    }
}

TEST(WalkErrorsWin, DirectoryRemovedBeforeItIsEnteredEndsTheWalk)
{
    TempTree tree;
    tree.File("f.txt");
    tree.Dir("d1/inner");
    RecordingHost host;
    host.onPump = [&] { std::filesystem::remove_all(tresvane::testing::FsPath(tree.Path("d1"))); };
    try {
        WalkDirectory(host, Wide(tree.Root()));
        ADD_FAILURE() << "the walk went on";
    } catch (const platform::IoError &e) {
        EXPECT_EQ(e.Code(), platform::IoCode::FileNotFound);
    }
    const std::string root = NarrowPath(Wide(tree.Root())).Bytes();
    EXPECT_EQ(Diffable(host.lines),
              Diffable({Prefix(root, false, kMarks) + "f.txt", Prefix(root, true, kMarks) + "d1"}));
}

// Links made from the Linux side: a link to a directory is entered, a link back to an ancestor
// is listed but not entered. Wine does not list a link that leads nowhere (Windows would list
// it as a file).
TEST(WalkLinksWin, LinksFromTheLinuxSide)
{
    if (LinkFixture().empty())
        GTEST_SKIP() << "no link fixture (it is made from the Linux side)";
    const std::string fixture = LinkFixture() + "\\walk";
    RecordingHost host;
    WalkDirectory(host, Wide(fixture));
    const std::string root = NarrowPath(Wide(fixture)).Bytes();
    const Node sub {{"inner.txt"}, {{"up", {}}}};
    const Node expected {{"file.txt", "filelink"}, {{"sub", sub}, {"dirlink", sub}}};
    EXPECT_EQ(Diffable(Canonical(host.lines, root, kMarks)),
              Diffable(Rendered(expected, root, kMarks)));
}

} // namespace
} // namespace tresvane::listing
