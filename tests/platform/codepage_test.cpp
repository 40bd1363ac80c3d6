#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace tresvane::platform {
namespace {

struct Conversion
{
    const char *what;
    std::string native;
    std::string ansi;
};

TEST(CodePage, ToAnsiTable)
{
    const Conversion cases[] = {
            {"ascii passes through", "readme.TXT", "readme.TXT"},
            {"empty", "", ""},
            {"chinese", "中文", "\xD6\xD0\xCE\xC4"},
            {"box drawing marks", "├─", "\xA9\xC0\xA9\xA4"},
            {"mixed", "a中b",
             "a\xD6\xD0"
             "b"},
            {"emoji lacks a code", "x\xF0\x9F\x98\x80y", "x?y"},
            {"thai lacks a code", "\xE0\xB8\x81", "?"},
            {"stray byte",
             "a\xFF"
             "b",
             "a?b"},
            {"truncated sequence", "a\xE4\xB8", "a??"},
            {"overlong slash", "\xC0\xAF", "??"},
            {"surrogate", "\xED\xA0\x80", "???"},
            {"lacking char between good ones", "中\xF0\x9F\x98\x80文", "\xD6\xD0?\xCE\xC4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToAnsi(c.native), c.ansi) << c.what;
    }
}

TEST(CodePage, AppendAnsiKeepsWhatIsThere)
{
    std::string out = "prefix:";
    AppendAnsi(out, "中");
    EXPECT_EQ(out, "prefix:\xD6\xD0");
}

TEST(CodePage, FromAnsiRoundTripsAndMarksInvalidBytes)
{
    EXPECT_EQ(FromAnsi("\xD6\xD0\xCE\xC4 \xA9\xC0\xA9\xA4"), "中文 ├─");
    EXPECT_EQ(FromAnsi("plain"), "plain");
    EXPECT_EQ(FromAnsi("a\x81"), "a?"); // a lead byte without its trail
    EXPECT_EQ(FromAnsi("\xD6\xD0\xFF"), "中?"); // 0xFF is no character
}

TEST(CodePage, DoubleByteDetection)
{
    const std::string s = "a\xD6\xD0\x95\x5C"
                          "b";
    EXPECT_FALSE(IsDoubleByteAt(s, 0));
    EXPECT_TRUE(IsDoubleByteAt(s, 1));
    EXPECT_TRUE(IsDoubleByteAt(s, 3)); // trail byte 0x5C still belongs to the character
    EXPECT_FALSE(IsDoubleByteAt(s, 5));
    EXPECT_FALSE(IsDoubleByteAt("\xD6", 0)); // lead byte at the end
}

} // namespace
} // namespace tresvane::platform

namespace tresvane::platform {
namespace {

// Every double-byte code that decodes to a character encodes back to the same two bytes.
TEST(CodePage, EveryDoubleByteCodeRoundTrips)
{
    int characters = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string pair {static_cast<char>(lead), static_cast<char>(trail)};
            const std::string utf8 = FromAnsi(pair);
            if (utf8 == "??")
                continue; // no character for this code
            ++characters;
            EXPECT_EQ(ToAnsi(utf8), pair) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(characters, 20000); // GBK holds some 21,000 characters
}

TEST(CodePage, AnsiToUtf16)
{
    const std::string ansi = "a\xD6\xD0\xA9\xC0?\xFF";
    std::u16string out(ansi.size(), u'\0');
    out.resize(AnsiToUtf16(ansi, out.data()));
    EXPECT_EQ(out, u"a中├??");
}

} // namespace
} // namespace tresvane::platform
