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
        tree.file("a.txt");
        tree.file("b.doc");
        tree.file("中文.txt");
        tree.file("\xF0\x9F\x98\x80.txt"); // an emoji: the code page lacks it
        tree.file("hidden.txt");
        tree.attributes("hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        tree.file("system.sys");
        tree.attributes("system.sys", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
        tree.file("readonly.txt");
        tree.attributes("readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        tree.file("hiddendir/x.txt");
        tree.attributes("hiddendir", FILE_ATTRIBUTE_HIDDEN);
        tree.file("systemdir/y.txt");
        tree.attributes("systemdir", FILE_ATTRIBUTE_SYSTEM);
        tree.dir("empty");
        tree.file("sub/c.txt");
        tree.dir("sub/deep");
        tree.file("乗/乗.txt");
        tree.file("乗/乗乗/z.txt");
        root = NarrowPath(Wide(tree.root())).bytes();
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
        WalkDirectory(host, Wide(tree.root()));
        return host.lines;
    }

    TempTree tree;
    std::string root;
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
        EXPECT_EQ(Diffable(Canonical(lines, root, kMarks)),
                  Diffable(Rendered(c.expected, root, kMarks)))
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
    WalkDirectory(alone, Wide(tree.root()), oneByOne);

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
    WalkDirectory(host, Wide(tree.root()), ahead);
    EXPECT_EQ(Diffable(host.lines), Diffable(alone.lines));
    EXPECT_GT(byReaders.load(), 0) << "the readers did the reading";
}

TEST_F(WalkTreeWin, DoubleByteNameEndingInTheSeparatorByte)
{
    RecordingHost host;
    host.mask = "z.txt";
    const auto lines = Walk(host);
    const std::string inside = root + "\\" + kNorikae + "\\" + kNorikae + kNorikae;
    std::string units;
    for (std::size_t i = 0; i < inside.size(); ++i)
        units += inside[i] == '\\' && (i == 0 || inside[i - 1] != '\x81') ? '+' : '.';
    EXPECT_NE(std::find(lines.begin(), lines.end(), units + ".>-----z.txt"), lines.end())
            << Diffable(lines);
}

TEST(WalkErrorsWin, StartThatCannotBeEntered)
{
    TempTree tree;
    tree.file("file.txt");
    const struct
    {
        std::string path;
        int code;
    } cases[] = {
            {tree.path("gone"), 2},
            {tree.path("gone\\deeper"), 3},
            {tree.path("file.txt"), 267},
    };
    for (const auto &c : cases) {
        RecordingHost host;
        try {
            WalkDirectory(host, Wide(c.path));
            ADD_FAILURE() << "walked " << c.path;
        } catch (const platform::IoError &e) {
            EXPECT_EQ(static_cast<int>(e.code()), c.code) << c.path;
        }
        EXPECT_TRUE(host.lines.empty());
    }
}

TEST(WalkErrorsWin, DirectoryRemovedBeforeItIsEnteredEndsTheWalk)
{
    TempTree tree;
    tree.file("f.txt");
    tree.dir("d1/inner");
    RecordingHost host;
    host.onPump = [&] { std::filesystem::remove_all(tresvane::testing::FsPath(tree.path("d1"))); };
    try {
        WalkDirectory(host, Wide(tree.root()));
        ADD_FAILURE() << "the walk went on";
    } catch (const platform::IoError &e) {
        EXPECT_EQ(e.code(), platform::IoCode::FileNotFound);
    }
    const std::string root = NarrowPath(Wide(tree.root())).bytes();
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
    const std::string root = NarrowPath(Wide(fixture)).bytes();
    const Node sub {{"inner.txt"}, {{"up", {}}}};
    const Node expected {{"file.txt", "filelink"}, {{"sub", sub}, {"dirlink", sub}}};
    EXPECT_EQ(Diffable(Canonical(host.lines, root, kMarks)),
              Diffable(Rendered(expected, root, kMarks)));
}

} // namespace
} // namespace tresvane::listing
