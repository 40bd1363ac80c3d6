// The code page on Windows: the system's own tables for code page 936.

#include "platform/codepage.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tresvane::platform {
namespace {

// The tests run with 936 as the system code page, as a Chinese Windows has it.
TEST(CodePageWin, SystemCodePageIs936)
{
    EXPECT_EQ(::GetACP(), kAnsiCodePageNumber);
}

TEST(CodePageWin, FromUtf16Table)
{
    const struct
    {
        const char *what;
        std::wstring native;
        std::string ansi;
    } cases[] = {
            {"ascii", L"readme.TXT", "readme.TXT"},
            {"chinese", L"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
            {"trail byte is the backslash", L"\u4E57", "\x81\x5C"},
            {"euro is the single byte 0x80", L"\u20AC", "\x80"},
            {"a-acute is in the code page", L"\u00E1", "\xA8\xA2"},
            {"no best fit: A-grave is lacking, not made A", L"\u00C0", "?"},
            {"emoji (a surrogate pair) is one character", L"x\U0001F600y", "x?y"},
            {"lone surrogate", std::wstring(L"a") + wchar_t(0xD800) + L"b", "a?b"},
            {"tag characters are lacking, not dropped", L"\U000E0041\U000E0042", "??"},
            {"lacking between good ones", L"\u4E2D\u0E01\u6587", "\xD6\xD0?\xCE\xC4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToAnsi(std::wstring_view(c.native)).Bytes(), c.ansi) << c.what;
    EXPECT_EQ(ToAnsiLine(std::wstring_view(L"a\r\nb")).Bytes(), "a??b");
}

TEST(CodePageWin, Utf8AndNative)
{
    EXPECT_EQ(NativeFromUtf8("\xE4\xB9\x97.txt"), L"\u4E57.txt");
    EXPECT_EQ(Utf8FromNative(L"\u4E57.txt"), "\xE4\xB9\x97.txt");
    EXPECT_EQ(NativeFromUtf8("a\xFF"), L"a\uFFFD");
}

// Every code the converter produces decodes back to the character it came from, the single
// byte 0x80 included.
TEST(CodePageWin, EveryCodeRoundTripsThroughUtf16)
{
    int characters = 0;
    for (unsigned c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::wstring one(1, static_cast<wchar_t>(c));
        const NarrowString ansi = ToAnsi(std::wstring_view(one));
        if (ansi.Bytes() == "?")
            continue;
        ++characters;
        std::u16string back(ansi.Size(), u'\0');
        back.resize(AnsiToUtf16(ansi, back.data()));
        ASSERT_EQ(back, std::u16string(1, static_cast<char16_t>(c))) << std::hex << c;
    }
    EXPECT_GT(characters, 20000);
}

} // namespace
} // namespace tresvane::platform
