// The code page on Windows: conversions through the system's own tables for code page 936.

#include "platform/codepage.h"

#include <array>
#include <windows.h>

namespace tresvane::platform {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s) noexcept
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    auto cont = [&](std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        const auto b1 = static_cast<unsigned char>(s[1]);
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return 0; // overlong form or surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        const auto b1 = static_cast<unsigned char>(s[1]);
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0; // overlong form or past U+10FFFF
        return 4;
    }
    return 0;
}

template<typename Char> bool IsAscii(std::basic_string_view<Char> s) noexcept
{
    for (const Char c : s)
        if (static_cast<unsigned>(c) >= 0x80)
            return false;
    return true;
}

int Int(std::size_t n)
{
    return static_cast<int>(n);
}

// Converts text the caller knows to be valid UTF-8, or any UTF-8 when invalid bytes may become
// U+FFFD.
std::wstring Utf16(std::string_view utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), Int(utf8.size()), wide.data(),
                                        Int(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return wide;
}

bool IsHighSurrogate(wchar_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Appends the code page's bytes for `wide` and returns true, or returns false having appended
// nothing when some character has no code (or would give no bytes at all).
bool AppendWhole(std::string &out, std::wstring_view wide)
{
    const std::size_t start = out.size();
    out.resize(start + wide.size() * 2);
    BOOL usedDefault = FALSE;
    const int n = ::WideCharToMultiByte(kAnsiCodePageNumber, WC_NO_BEST_FIT_CHARS, wide.data(),
                                        Int(wide.size()), out.data() + start, Int(wide.size() * 2),
                                        "?", &usedDefault);
    if (n <= 0 || usedDefault) {
        out.resize(start);
        return false;
    }
    out.resize(start + static_cast<std::size_t>(n));
    return true;
}

// The Unicode character of every single byte and double-byte code (lead byte << 8 | trail
// byte), taken from the system once; 0 where the code page has no character.
struct DecodeTables
{
    std::array<char16_t, 0x100> single {};
    std::array<char16_t, 0x10000> pair {};
};

const DecodeTables &Tables()
{
    static const DecodeTables tables = [] {
        DecodeTables t;
        wchar_t wide[4];
        // A single byte decodes to what the system makes of it where the character converts
        // back to that byte (0x80, the euro sign; Windows also pairs 0xFF with U+F8F5).
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            const char one = static_cast<char>(b);
            std::string back;
            if (::MultiByteToWideChar(kAnsiCodePageNumber, 0, &one, 1, wide, 4) == 1
                && AppendWhole(back, std::wstring_view(wide, 1)) && back.size() == 1
                && back[0] == one) {
                t.single[b] = static_cast<char16_t>(wide[0]);
            }
        }
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (::MultiByteToWideChar(kAnsiCodePageNumber, MB_ERR_INVALID_CHARS, two, 2, wide,
                                          4)
                    == 1) {
                    t.pair[lead << 8 | trail] = static_cast<char16_t>(wide[0]);
                }
            }
        }
        return t;
    }();
    return tables;
}

void AppendUtf8(std::string &out, char16_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

template<typename Char> std::string LineOf(std::basic_string_view<Char> native)
{
    std::string out = ToAnsi(native);
    // Neither byte can be the trail byte of a double-byte character.
    for (char &c : out)
        if (c == '\n' || c == '\r')
            c = '?';
    return out;
}

} // namespace

NativeString NativeFromUtf8(std::string_view utf8)
{
    return Utf16(utf8);
}

std::string Utf8FromNative(NativeStringView native)
{
    std::string out(native.size() * 3, '\0');
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, native.data(), Int(native.size()), out.data(),
                                        Int(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

bool IsDoubleByteAt(std::string_view ansi, std::size_t i) noexcept
{
    if (i + 1 >= ansi.size())
        return false;
    const auto lead = static_cast<unsigned char>(ansi[i]);
    const auto trail = static_cast<unsigned char>(ansi[i + 1]);
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

void AppendAnsi(std::string &out, std::wstring_view native)
{
    if (IsAscii(native)) {
        for (const wchar_t c : native)
            out.push_back(static_cast<char>(c));
        return;
    }
    if (AppendWhole(out, native))
        return;
    // Some character lacks a code: one character (a surrogate pair is one) at a time, so that
    // each one lacking becomes a single "?".
    for (std::size_t i = 0; i < native.size();) {
        const std::size_t n = IsHighSurrogate(native[i]) && i + 1 < native.size()
                                              && IsLowSurrogate(native[i + 1])
                                      ? 2
                                      : 1;
        if (!AppendWhole(out, native.substr(i, n)))
            out.push_back('?');
        i += n;
    }
}

void AppendAnsi(std::string &out, std::string_view native)
{
    if (IsAscii(native)) {
        out.append(native);
        return;
    }
    // Valid runs are converted whole; every byte that is not part of valid UTF-8 becomes "?".
    std::size_t i = 0;
    while (i < native.size()) {
        std::size_t end = i;
        while (end < native.size()) {
            const std::size_t n = Utf8SequenceLength(native.substr(end));
            if (n == 0)
                break;
            end += n;
        }
        if (end > i)
            AppendAnsi(out, std::wstring_view(Utf16(native.substr(i, end - i))));
        if (end < native.size()) {
            out.push_back('?');
            ++end;
        }
        i = end;
    }
}

std::string ToAnsi(std::string_view native)
{
    std::string out;
    out.reserve(native.size());
    AppendAnsi(out, native);
    return out;
}

std::string ToAnsi(std::wstring_view native)
{
    std::string out;
    out.reserve(native.size() * 2);
    AppendAnsi(out, native);
    return out;
}

std::string ToAnsiLine(std::string_view native)
{
    return LineOf(native);
}

std::string ToAnsiLine(std::wstring_view native)
{
    return LineOf(native);
}

std::size_t AnsiToUtf16(std::string_view ansi, char16_t *out)
{
    const DecodeTables &tables = Tables();
    char16_t *const begin = out;
    for (std::size_t i = 0; i < ansi.size();) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (b < 0x80) {
            *out++ = b;
            ++i;
        } else if (IsDoubleByteAt(ansi, i)) {
            const char16_t c = tables.pair[b << 8 | static_cast<unsigned char>(ansi[i + 1])];
            if (c != 0) {
                *out++ = c;
            } else {
                *out++ = u'?';
                *out++ = u'?';
            }
            i += 2;
        } else {
            *out++ = tables.single[b] != 0 ? tables.single[b] : u'?';
            ++i;
        }
    }
    return static_cast<std::size_t>(out - begin);
}

std::string FromAnsi(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size() * 3 / 2);
    if (IsAscii(ansi)) {
        out.append(ansi);
        return out;
    }
    std::u16string utf16(ansi.size(), u'\0');
    utf16.resize(AnsiToUtf16(ansi, utf16.data()));
    for (const char16_t c : utf16)
        AppendUtf8(out, c);
    return out;
}

} // namespace tresvane::platform
