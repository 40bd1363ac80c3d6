#include "listing/line_prefix.h"

#include <gtest/gtest.h>

namespace tresvane::listing {
namespace {

// One-byte marks make every column visible.
const LineMarks kVisible {"+", ".", ">", "-"};

struct PrefixCase
{
    std::string path;
    char separator;
    bool bare;
    std::string prefix;
};

// The worked examples, with the backslash of a drive path and with the slash of a POSIX one.
TEST(LinePrefix, WorkedExamples)
{
    const PrefixCase cases[] = {
            {"C:\\Data", '\\', false, "..+.....>-----"},
            {"C:\\Data", '\\', true, "..+....+"},
            {"C:\\Data\\Sub", '\\', false, "..+....+....>----"},
            {"C:\\Data\\Sub", '\\', true, "..+....+...+"},
            {"C:\\", '\\', false, "..+.>-"},
            {"C:\\", '\\', true, "..++"},
            {"/data", '/', false, "+.....>-----"},
            {"/data", '/', true, "+....+"},
            {"/data/sub", '/', false, "+....+....>----"},
            {"/data/sub", '/', true, "+....+...+"},
            {"/", '/', false, "+.>-"},
            {"/", '/', true, "++"},
            {"C:\\Data", '/', true, ".......+"}, // a backslash is no separator on POSIX
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MakeLinePrefix(c.path, c.bare, kVisible, c.separator), c.prefix)
                << c.path << (c.bare ? " bare" : " connector");
    }
}

TEST(LinePrefix, DefaultMarksLineUpUnderTheSeparators)
{
    const LineMarks marks {"|", " ", "\xA9\xC0", "\xA9\xA4"}; // "├" and "─" in GBK
    EXPECT_EQ(MakeLinePrefix("/data", true, marks, '/'), "|    |");
    EXPECT_EQ(MakeLinePrefix("/data", false, marks, '/'),
              "|     \xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4");
    // Space mode: the line mark is the blank mark and file lines use the bare form.
    const LineMarks space {" ", " ", "\xA9\xC0", "\xA9\xA4"};
    EXPECT_EQ(MakeLinePrefix("/data", true, space, '/'), std::string(6, ' '));
}

TEST(LinePrefix, EdgeCases)
{
    // An empty path gives nothing in either form.
    EXPECT_EQ(MakeLinePrefix("", false, kVisible), "");
    EXPECT_EQ(MakeLinePrefix("", true, kVisible), "");
    // No separator at all: every byte is blank and k is the whole length.
    EXPECT_EQ(MakeLinePrefix("abc", false, kVisible, '/'), "....>----");
    // A four-byte name of two double-byte characters is like a four-letter one.
    EXPECT_EQ(MakeLinePrefix("/\xD6\xD0\xCE\xC4", false, kVisible, '/'), "+.....>-----");
    EXPECT_EQ(MakeLinePrefix("/\xD6\xD0\xCE\xC4", true, kVisible, '/'), "+....+");
    // A multi-character mark is copied whole: the two-byte path "C:" gives it three times.
    EXPECT_EQ(MakeLinePrefix("C:", false, {"+", "ab", ">", "-"}, '\\'), "ababab>---");
    // An empty blank mark leaves the line marks and the connector.
    EXPECT_EQ(MakeLinePrefix("C:\\Data", false, {"+", "", ">", "-"}, '\\'), "+>-----");
    EXPECT_EQ(MakeLinePrefix("C:\\Data", true, {"+", "", ">", "-"}, '\\'), "++");
    // Empty marks everywhere give an empty prefix.
    EXPECT_EQ(MakeLinePrefix("/data", false, {"", "", "", ""}, '/'), "");
}

TEST(LinePrefix, TrailByteEqualToTheSeparatorIsNoSeparator)
{
    // 0x95 0x5C is one double-byte character whose trail byte equals the backslash.
    const std::string path = "C:\\\x95\x5C"
                             "ab";
    EXPECT_EQ(MakeLinePrefix(path, false, kVisible, '\\'), "..+.....>-----");
    EXPECT_EQ(MakeLinePrefix(path, true, kVisible, '\\'), "..+....+");
}

// Names whose last double-byte character ends in 0x5C (乗 81 5C, 嘰 87 5C, 塡 89 5C), where the
// path ends with that byte or a separator follows it.
TEST(LinePrefix, NamesEndingInTheSeparatorByte)
{
    const PrefixCase cases[] = {
            {"C:\\\x81\x5C", '\\', false, "..+...>---"},
            {"C:\\\x81\x5C", '\\', true, "..+..+"},
            {"C:\\\x87\x5C\\x", '\\', false, "..+..+..>--"},
            {"C:\\\x89\x5C\x89\x5C", '\\', true, "..+....+"},
            {"\x81\x5C", '\\', false, "...>---"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(MakeLinePrefix(c.path, c.bare, kVisible, c.separator), c.prefix)
                << c.path << (c.bare ? " bare" : " connector");
    }
}

TEST(LinePrefix, AppendsToWhatIsThere)
{
    std::string out = "x";
    AppendLinePrefix(out, "/a", true, kVisible, '/');
    EXPECT_EQ(out, "x+.+");
}

} // namespace
} // namespace tresvane::listing
