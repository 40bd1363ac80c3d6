// Lower case on POSIX systems: the C library's case mapping of Unicode in the C.UTF-8 locale.

#include "platform/codepage.h"
#include "platform/text_case.h"

#include <locale.h>
#include <utility>
#include <wctype.h>

namespace tresvane::platform {
namespace {

// The C.UTF-8 locale, made once; null where the C library has none (ASCII letters are then
// mapped by hand).
locale_t Utf8Locale()
{
    static const locale_t kLocale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t {});
    return kLocale;
}

char32_t Lower(char32_t c)
{
    if (c >= U'A' && c <= U'Z')
        return c - U'A' + U'a';
    const locale_t locale = Utf8Locale();
    if (c < 0x80 || !locale)
        return c;
    return static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), locale));
}

// The code point of the well-formed UTF-8 sequence at `at` and its length; a length of 0 where
// the bytes there are not one.
std::pair<char32_t, std::size_t> Decode(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
    } else {
        return {0, 0};
    }
    if (at + length > text.size())
        return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u)
            return {0, 0};
        c = (c << 6) | (byte(i) & 0x3Fu);
    }
    // Overlong forms and surrogates are not characters.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {0, 0};
    return {c, length};
}

} // namespace

std::string LowerCase(std::string_view utf8)
{
    std::string lower;
    lower.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte < 0x80) {
            lower += static_cast<char>(Lower(byte));
            ++at;
            continue;
        }
        const auto [c, length] = Decode(utf8, at);
        if (length == 0) { // not UTF-8: kept as it is
            lower += utf8[at];
            ++at;
            continue;
        }
        AppendUtf8(lower, Lower(c));
        at += length;
    }
    return lower;
}

} // namespace tresvane::platform
