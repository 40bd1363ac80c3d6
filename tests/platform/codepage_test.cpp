#include "platform/codepage.h"
#include "support/narrow.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace tresvane::platform {
namespace {

using testing::Narrow;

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
            {"euro sign", "5€", "5\x80"},
            // Tag characters, which the converter drops without output, stay visible.
            {"tag characters alone", "\xF3\xA0\x81\x81\xF3\xA0\x81\x82", "??"},
            {"tag character between good ones", "中\xF3\xA0\x80\x81文.txt",
             "\xD6\xD0?\xCE\xC4.txt"},
            {"tag character after ascii", "a\xF3\xA0\x81\xBF", "a?"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToAnsi(c.native).Bytes(), c.ansi) << c.what;
    }
}

TEST(CodePage, AppendAnsiKeepsWhatIsThere)
{
    NarrowString out(std::string("prefix:"));
    AppendAnsi(out, "中");
    EXPECT_EQ(out.Bytes(), "prefix:\xD6\xD0");
}

TEST(CodePage, FromAnsiRoundTripsAndMarksInvalidBytes)
{
    EXPECT_EQ(FromAnsi(Narrow("\xD6\xD0\xCE\xC4 \xA9\xC0\xA9\xA4")), "中文 ├─");
    EXPECT_EQ(FromAnsi(Narrow("plain")), "plain");
    EXPECT_EQ(FromAnsi(Narrow("a\x81")), "a?"); // a lead byte without its trail
    EXPECT_EQ(FromAnsi(Narrow("\xD6\xD0\x7F\x81")), "中\x7F?"); // a lead byte cut off at the end
    EXPECT_EQ(FromAnsi(Narrow("5\x80")), "5€"); // the one single byte above ASCII
}

TEST(CodePage, DoubleByteDetection)
{
    const NarrowView s = Narrow("a\xD6\xD0\x95\x5C"
                                "b");
    EXPECT_FALSE(IsDoubleByteAt(s, 0));
    EXPECT_TRUE(IsDoubleByteAt(s, 1));
    EXPECT_TRUE(IsDoubleByteAt(s, 3)); // trail byte 0x5C still belongs to the character
    EXPECT_FALSE(IsDoubleByteAt(s, 5));
    EXPECT_FALSE(IsDoubleByteAt(Narrow("\xD6"), 0)); // lead byte at the end
}

TEST(CodePage, Utf8FromUtf16KeepsPairsAndMarksLoneSurrogates)
{
    struct Case
    {
        std::u16string utf16;
        std::string utf8;
        std::size_t lone;
    };
    const Case cases[] = {
            {u"a文", "a\xE6\x96\x87", 0},
            {u"\U0001F600", "\xF0\x9F\x98\x80", 0}, // a pair
            {std::u16string {u'x', char16_t {0xD83D}}, "x\xEF\xBF\xBD", 1}, // a high one at the end
            {std::u16string {char16_t {0xDE00}, u'y'}, "\xEF\xBF\xBDy", 1}, // a low one alone
            {std::u16string {char16_t {0xDE00}, char16_t {0xD83D}}, "\xEF\xBF\xBD\xEF\xBF\xBD", 2},
    };
    for (const Case &c : cases) {
        std::string out = "<";
        EXPECT_EQ(AppendUtf8(out, c.utf16), c.lone) << c.utf8;
        EXPECT_EQ(out, "<" + c.utf8);
    }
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
            const NarrowString pair(
                    std::string {static_cast<char>(lead), static_cast<char>(trail)});
            const std::string utf8 = FromAnsi(pair);
            if (utf8 == "??")
                continue; // no character for this code
            ++characters;
            EXPECT_EQ(ToAnsi(utf8), pair) << std::hex << lead << " " << trail;
        }
    }
    EXPECT_GT(characters, 20000); // GBK holds some 21,000 characters
}

std::string Utf8Of(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | c >> 18);
        s += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Every code the converter produces, for any character, decodes to a character (the view and
// Save show what the lister writes) that encodes back to the same code; and no character comes
// out as nothing.
TEST(CodePage, EveryCodeTheConverterProducesRoundTrips)
{
    std::set<NarrowString> codes;
    std::vector<std::string> empty;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        NarrowString ansi = ToAnsi(Utf8Of(c));
        if (ansi.Empty())
            empty.push_back(Utf8Of(c));
        else if (ansi.Bytes() != "?" || c == U'?')
            codes.insert(std::move(ansi));
    }
    EXPECT_TRUE(empty.empty()) << empty.size() << " characters give no code";
    std::vector<std::string> failures;
    for (const NarrowString &code : codes) {
        const std::string utf8 = FromAnsi(code);
        if ((utf8.find('?') != std::string::npos && code.Bytes() != "?") || ToAnsi(utf8) != code)
            failures.push_back(code.Bytes());
    }
    EXPECT_GT(codes.size(), 20000u);
    ASSERT_TRUE(failures.empty()) << failures.size() << " codes do not round-trip, the first "
                                  << std::hex
                                  << static_cast<unsigned>(
                                             static_cast<unsigned char>(failures[0][0]));
}

TEST(CodePage, AnsiToUtf16)
{
    const NarrowView ansi = Narrow("a\xD6\xD0\xA9\xC0\x80?\x81");
    std::u16string out(ansi.Size(), u'\0');
    out.resize(AnsiToUtf16(ansi, out.data()));
    EXPECT_EQ(out, u"a中├€??");
}

} // namespace
} // namespace tresvane::platform
