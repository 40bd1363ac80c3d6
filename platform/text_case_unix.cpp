// Lower case on POSIX systems: the C library's case mapping of Unicode in the C.UTF-8 locale.

#include "platform/codepage.h"
#include "platform/codepage_detail.h"
#include "platform/text_case.h"

#include <locale.h>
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

// The code point of the valid UTF-8 sequence `sequence` (of 2 to 4 bytes).
char32_t CodePoint(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    char32_t c = lead & (0xFFu >> (sequence.size() + 1));
    for (std::size_t i = 1; i < sequence.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3Fu);
    return c;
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
        const std::size_t length = detail::Utf8SequenceLength(utf8.substr(at));
        if (length == 0) { // not UTF-8: kept as it is
            lower += utf8[at];
            ++at;
            continue;
        }
        AppendUtf8(lower, Lower(CodePoint(utf8.substr(at, length))));
        at += length;
    }
    return lower;
}

} // namespace tresvane::platform
