#include "listing/line_prefix.h"
#include "support/narrow.h"

#include <gtest/gtest.h>

namespace tresvane::listing {
namespace {

using testing::Narrow;

LineMarks Marks(std::string_view line, std::string_view blank, std::string_view branch,
                std::string_view horizontal)
{
    return {Narrow(line), Narrow(blank), Narrow(branch), Narrow(horizontal)};
}

// The prefix of `path` as bytes.
std::string Prefix(std::string_view path, bool bare, const LineMarks &marks,
                   char separator = kPathSeparator)
{
    return MakeLinePrefix(Narrow(path), bare, marks, separator).Bytes();
}

// The prefix rule takes narrow paths and marks only.
template<typename Path>
concept PrefixRuleTakes = requires(Path path, platform::NarrowString out)
{
    AppendLinePrefix(out, path, true, LineMarks {});
};
template<typename Out>
concept PrefixRuleAppendsTo = requires(Out out)
{
    AppendLinePrefix(out, Narrow("/a"), true, LineMarks {});
};
template<typename Mark>
concept MarksHold = requires(Mark mark)
{
    LineMarks {mark, mark, mark, mark};
};
static_assert(PrefixRuleTakes<platform::NarrowView> && PrefixRuleTakes<platform::NarrowString>);
static_assert(
        !PrefixRuleTakes<
                std::string> && !PrefixRuleTakes<std::string_view> && !PrefixRuleTakes<const char *>);
static_assert(PrefixRuleAppendsTo<platform::NarrowString &> && !PrefixRuleAppendsTo<std::string &>);
static_assert(
        MarksHold<
                platform::NarrowView> && !MarksHold<std::string_view> && !MarksHold<const char *>);

// One-byte marks make every column visible.
const LineMarks kVisible = Marks("+", ".", ">", "-");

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
        EXPECT_EQ(Prefix(c.path, c.bare, kVisible, c.separator), c.prefix)
                << c.path << (c.bare ? " bare" : " connector");
    }
}

TEST(LinePrefix, DefaultMarksLineUpUnderTheSeparators)
{
    const LineMarks marks = Marks("|", " ", "\xA9\xC0", "\xA9\xA4"); // "├" and "─" in GBK
    EXPECT_EQ(Prefix("/data", true, marks, '/'), "|    |");
    EXPECT_EQ(Prefix("/data", false, marks, '/'),
              "|     \xA9\xC0\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4\xA9\xA4");
    // Space mode: the line mark is the blank mark and file lines use the bare form.
    const LineMarks space = Marks(" ", " ", "\xA9\xC0", "\xA9\xA4");
    EXPECT_EQ(Prefix("/data", true, space, '/'), std::string(6, ' '));
}

TEST(LinePrefix, EdgeCases)
{
    // An empty path gives nothing in either form.
    EXPECT_EQ(Prefix("", false, kVisible), "");
    EXPECT_EQ(Prefix("", true, kVisible), "");
    // No separator at all: every byte is blank and k is the whole length.
    EXPECT_EQ(Prefix("abc", false, kVisible, '/'), "....>----");
    // A four-byte name of two double-byte characters is like a four-letter one.
    EXPECT_EQ(Prefix("/\xD6\xD0\xCE\xC4", false, kVisible, '/'), "+.....>-----");
    EXPECT_EQ(Prefix("/\xD6\xD0\xCE\xC4", true, kVisible, '/'), "+....+");
    // A multi-character mark is copied whole: the two-byte path "C:" gives it three times.
    EXPECT_EQ(Prefix("C:", false, Marks("+", "ab", ">", "-"), '\\'), "ababab>---");
    // An empty blank mark leaves the line marks and the connector.
    EXPECT_EQ(Prefix("C:\\Data", false, Marks("+", "", ">", "-"), '\\'), "+>-----");
    EXPECT_EQ(Prefix("C:\\Data", true, Marks("+", "", ">", "-"), '\\'), "++");
    // Empty marks everywhere give an empty prefix.
    EXPECT_EQ(Prefix("/data", false, Marks("", "", "", ""), '/'), "");
}

TEST(LinePrefix, TrailByteEqualToTheSeparatorIsNoSeparator)
{
    // 0x95 0x5C is one double-byte character whose trail byte equals the backslash.
    const std::string path = "C:\\\x95\x5C"
                             "ab";
    EXPECT_EQ(Prefix(path, false, kVisible, '\\'), "..+.....>-----");
    EXPECT_EQ(Prefix(path, true, kVisible, '\\'), "..+....+");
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
        EXPECT_EQ(Prefix(c.path, c.bare, kVisible, c.separator), c.prefix)
                << c.path << (c.bare ? " bare" : " connector");
    }
}

TEST(LinePrefix, AppendsToWhatIsThere)
{
    platform::NarrowString out(std::string("x"));
    AppendLinePrefix(out, Narrow("/a"), true, kVisible, '/');
    EXPECT_EQ(out.Bytes(), "x+.+");
}

} // namespace
} // namespace tresvane::listing
