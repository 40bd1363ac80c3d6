// What Save writes: the bytes of a listing and of the text as shown, and the file itself.

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "session/listing_file.h"
#include "session/save_text.h"
#include "support/narrow.h"
#include "temp_tree_any.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tresvane::testing {
namespace {

TEST(SaveText, ListingLinesEachEndWithCrLf)
{
    platform::NarrowString file;
    // The empty third line must still get its line break, or blank lines would vanish from the
    // file.
    for (const char *line : {"/data", "|    |Sub", ""})
        session::AppendShownLine(file, Narrow(line), false);
    // ToAnsi turns each box-drawing or Chinese character into two GBK bytes, written as escapes in
    // the expected value because this source is UTF-8: 文 is CE C4 and 件 is BC FE.
    session::AppendShownLine(file, platform::ToAnsi("|     ├─────文件.txt"), false);
    EXPECT_EQ(file.Bytes(),
              "/data\r\n|    |Sub\r\n\r\n|     \xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4"
              "\xA9\xA4\xCE\xC4\xBC\xFE.txt\r\n");
}

// The flag alone decides about the line break: the empty line passed with false gets one, the last
// line passed with true does not.
TEST(SaveText, AShownLineEndsWithCrLfUnlessItIsTheLast)
{
    platform::NarrowString file;
    session::AppendShownLine(file, Narrow("/data"), false);
    session::AppendShownLine(file, Narrow(""), false);
    session::AppendShownLine(file, Narrow("typed"), true);
    EXPECT_EQ(file.Bytes(), "/data\r\n\r\ntyped");
}

TEST(SaveText, Utf8FromUtf16)
{
    EXPECT_EQ(session::Utf8FromUtf16(u"a├文😀"), "a├文😀");
    // Only the unpaired surrogate is replaced; the "x" after it must not be swallowed as its
    // second half.
    EXPECT_EQ(session::Utf8FromUtf16(std::u16string(1, u'\xD83D') + u"x"), "\uFFFDx");
    EXPECT_EQ(session::Utf8FromUtf16(std::u16string(u"x") + u'\xDE00'), "x\uFFFD");
    EXPECT_EQ(session::Utf8FromUtf16(u""), "");
}

TEST(ListingFile, WritesTheLinesOnceEachInOrderAlsoPastOneChunk)
{
    TempTree tree;
    std::string expected;
    {
        // The inner scope destroys the writer before the file is read back.
        session::ListingFile file(tree.Path("list.txt"));
        for (int i = 0; i < 60000; ++i) {
            const std::string line = "|    |" + std::to_string(i) + std::string(40, 'x');
            file.AddShownLine(Narrow(line), false);
            expected += line + "\r\n";
        }
        file.Commit();
    }
    // Keeps the test meaningful: 60000 lines of 49 to 53 bytes come to about 3 MB, and shortening
    // them below 2 MiB stops the test here.
    ASSERT_GT(expected.size(), std::size_t {2} << 20);
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of text.
    EXPECT_TRUE(ReadFile(tree.Path("list.txt")) == expected) << "the file differs";

    // No line at all gives an empty file; the text as shown ends as its last line does.
    {
        session::ListingFile file(tree.Path("empty.txt"));
        // Commit creates the file even though no line was added.
        file.Commit();
    }
    EXPECT_EQ(ReadFile(tree.Path("empty.txt")), "");
    {
        session::ListingFile file(tree.Path("shown.txt"));
        file.AddShownLine(Narrow("no"), false);
        file.AddShownLine(Narrow("end"), true);
        file.Commit();
    }
    EXPECT_EQ(ReadFile(tree.Path("shown.txt")), "no\r\nend");
}

TEST(ListingFile, AbandonedFileLeavesTheOldOneAndAMissingFolderCannotBeCreated)
{
    TempTree tree;
    const std::string old = tree.File("list.txt", "old listing");
    {
        // The scope ends without a Commit, so the added line is dropped and the old content stays
        // under the name.
        session::ListingFile file(old);
        file.AddShownLine(Narrow("new"), false);
    }
    EXPECT_EQ(ReadFile(old), "old listing");

    try {
        // The constructor itself has to throw, before a line is added.
        session::ListingFile file(tree.Path("missing/list.txt"));
        ADD_FAILURE() << "a file in a missing folder was created";
    } catch (const platform::FileError &error) {
        // rfind from position 0 tests for a prefix, so the rest of the message is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"", 0), 0u) << error.what();
    }
}

// Only strings are worked on, so the folders need not exist, and passing the separator in lets the
// Windows paths be checked on every platform.
TEST(ListingFile, FirstSaveOffersTheDirectorysNameBesideItAndARootsInTheFallbackFolder)
{
    struct Case
    {
        const char *directory, *fallback;
        char separator;
        const char *offered;
    };
    // A root has no name to offer, so a fixed one goes into the fallback folder. When that folder
    // is "/" itself the separator is not doubled, giving "/根目录.txt". An empty directory gives an
    // empty offer.
    const Case cases[] = {
            {"/home/u/photos", "/home/u", '/', "/home/u/photos.txt"},
            {"/data", "/root", '/', "/data.txt"},
            {"/home/u/照片 2024", "/home/u", '/', "/home/u/照片 2024.txt"},
            {"/", "/home/u", '/', "/home/u/根目录.txt"},
            {"/", "/", '/', "/根目录.txt"},
            {"C:\\Data", "C:\\Users\\u", '\\', "C:\\Data.txt"},
            {"C:\\", "C:\\Users\\u", '\\', "C:\\Users\\u\\根目录.txt"},
            {"", "/home/u", '/', ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(session::FirstSavePath(c.directory, c.fallback, c.separator), c.offered);
    }
}

} // namespace
} // namespace tresvane::testing
