// The code page on Windows: conversions through the system's own tables for code page 936.

#include "platform/codepage.h"
#include "platform/codepage_detail.h"

#include <array>
#include <windows.h>

namespace tresvane::platform {
namespace {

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

namespace {

void AppendWide(std::string &out, std::wstring_view native)
{
    if (detail::IsAscii(native)) {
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

} // namespace

void AppendAnsi(NarrowString &out, std::wstring_view native)
{
    AppendWide(detail::NarrowBytes::Of(out), native);
}

NarrowString ToAnsi(std::wstring_view native)
{
    NarrowString out;
    out.Reserve(native.size() * 2);
    AppendAnsi(out, native);
    return out;
}

NarrowString ToAnsiLine(std::wstring_view native)
{
    NarrowString out = ToAnsi(native);
    detail::MaskLineBreaks(detail::NarrowBytes::Of(out));
    return out;
}

namespace detail {

void AppendValidUtf8(std::string &out, std::string_view run)
{
    AppendWide(out, std::wstring_view(Utf16(run)));
}

const DecodeTables &AnsiDecodeTables()
{
    static const DecodeTables kTables = [] {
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
    return kTables;
}

} // namespace detail

} // namespace tresvane::platform
