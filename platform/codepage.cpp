// The code page conversions every system shares; each system supplies the conversion of valid
// Unicode text to the code page and the tables that decode it (see codepage_detail.h).

#include "platform/codepage.h"

#include "platform/codepage_detail.h"

namespace tresvane::platform {

namespace detail {

// Converts text to the narrow code page and back. AppendAnsi, on which ToAnsi and ToAnsiLine rest,
// copies ASCII as it is and uses Utf8SequenceLength to cut other text into valid runs for
// detail::AppendValidUtf8. On the way back AnsiToUtf16 steps through the bytes with IsDoubleByteAt
// and looks characters up in the decode tables, and FromAnsi writes the resulting units out
// through AppendUtf8. Bytes that form no valid character become "?" instead of raising an error.
std::size_t Utf8SequenceLength(std::string_view s) noexcept
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    auto cont = [&](std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80)
        return 1;
    // C0 and C1 could only spell ASCII in two bytes; they and stray continuation bytes fall
    // through to the final 0.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // E0 9F BF would spell U+07FF, which fits in two bytes, and ED A0 80 the surrogate U+D800.
        const auto b1 = static_cast<unsigned char>(s[1]);
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return 0; // overlong form or surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        // F4 90 80 80 would be U+110000, one past the last character.
        const auto b1 = static_cast<unsigned char>(s[1]);
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
            return 0; // overlong form or past U+10FFFF
        return 4;
    }
    return 0;
}

void MaskLineBreaks(std::string &narrow) noexcept
{
    for (char &c : narrow)
        if (c == '\n' || c == '\r')
            c = '?';
}

} // namespace detail

bool IsDoubleByteAt(NarrowView ansi, std::size_t i) noexcept
{
    if (i + 1 >= ansi.Size())
        return false;
    return IsDoubleBytePair(static_cast<unsigned char>(ansi[i]),
                            static_cast<unsigned char>(ansi[i + 1]));
}

void AppendAnsi(NarrowString &narrow, std::string_view native)
{
    std::string &out = detail::NarrowBytes::Of(narrow);
    if (detail::IsAscii(native)) {
        out.append(native);
        return;
    }
    // Valid runs are converted whole; every byte that is not part of valid UTF-8 becomes "?".
    std::size_t i = 0;
    // For "a", FF, "b" the first pass converts "a" and adds "?", and the second converts "b". A
    // bad byte right after another leaves an empty run, which AppendValidUtf8 must not be given.
    while (i < native.size()) {
        std::size_t end = i;
        while (end < native.size()) {
            const std::size_t n = detail::Utf8SequenceLength(native.substr(end));
            if (n == 0)
                break;
            end += n;
        }
        if (end > i)
            detail::AppendValidUtf8(out, native.substr(i, end - i));
        if (end < native.size()) {
            out.push_back('?');
            ++end;
        }
        i = end;
    }
}

NarrowString ToAnsi(std::string_view native)
{
    NarrowString out;
    // Enough for the whole result: a character beyond ASCII has at least two bytes in UTF-8 and at
    // most two in the code page.
    out.Reserve(native.size());
    AppendAnsi(out, native);
    return out;
}

NarrowString ToAnsiLine(std::string_view native)
{
    NarrowString out = ToAnsi(native);
    detail::MaskLineBreaks(detail::NarrowBytes::Of(out));
    return out;
}

std::size_t AnsiToUtf16(NarrowView ansi, char16_t *out)
{
    const detail::DecodeTables &tables = detail::AnsiDecodeTables();
    char16_t *const begin = out;
    for (std::size_t i = 0; i < ansi.Size();) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (b < 0x80) {
            *out++ = b;
            ++i;
        } else if (IsDoubleByteAt(ansi, i)) {
            // The bytes C4 E3 are looked up at index 0xC4E3, which gives U+4F60.
            const char16_t c
                    = tables.pair[std::size_t {b} << 8 | static_cast<unsigned char>(ansi[i + 1])];
            // Two marks for two bytes stay within the one unit per byte that `out` has room for.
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

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+4F60 becomes E4 BD A0: the top 4 bits, then two groups of 6.
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::size_t AppendUtf8(std::string &out, std::u16string_view utf16)
{
    const auto high = [](char16_t u) { return u >= 0xD800 && u <= 0xDBFF; };
    const auto low = [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; };
    std::size_t lone = 0;
    out.reserve(out.size() + utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (high(unit) && i + 1 < utf16.size() && low(utf16[i + 1])) {
            AppendUtf8(out, 0x10000 + ((char32_t {unit} - 0xD800) << 10)
                                    + (char32_t {utf16[i + 1]} - 0xDC00));
            ++i;
        } else if (high(unit) || low(unit)) {
            AppendUtf8(out, U'\uFFFD');
            ++lone;
        } else {
            AppendUtf8(out, unit);
        }
    }
    return lone;
}

void OpenConverters()
{
    std::string narrow;
    detail::AppendValidUtf8(narrow, "\xC3\xA9"); // any character beyond ASCII opens the converter
    detail::AnsiDecodeTables();
}

std::string FromAnsi(NarrowView ansi)
{
    std::string out;
    // A two-byte character takes up to three bytes in UTF-8, so 10 bytes may become 15. The
    // one-byte euro sign also takes three, and the string then grows if it must.
    out.reserve(ansi.Size() * 3 / 2);
    if (detail::IsAscii(ansi.Bytes())) {
        out.append(ansi.Bytes());
        return out;
    }
    std::u16string utf16(ansi.Size(), u'\0');
    // Sized for the worst case first, then cut: "a" followed by C4 E3 starts with 3 units and
    // keeps 2.
    utf16.resize(AnsiToUtf16(ansi, utf16.data()));
    // Each unit is taken as a whole character, so the tables must not hold surrogates.
    for (const char16_t c : utf16)
        AppendUtf8(out, c);
    return out;
}

} // namespace tresvane::platform
