// Narrow (GBK) text as the view handles it: character boundaries, words, the UTF-16 form and what
// is drawn.

#include "text/narrow_text.h"

#include "platform/codepage.h"

#include <algorithm>
#include <iterator>

namespace tresvane::text {
namespace {

struct ClassRange
{
    char16_t first, last;
    CharClass kind;
};

// The blanks and word characters of the Unicode character database among the characters the
// code page decodes to (and the rest of their blocks), in order; any other character is Other.
// Between two ranges the code page has no blank or word character. The private use area, where
// the system's code page may put its user-defined characters, is Other.
constexpr CharClass kB = CharClass::Blank;
constexpr CharClass kW = CharClass::Word;
// ClassOf searches this table by halves, so the ranges must stay in rising order and must not
// overlap.
constexpr ClassRange kClasses[] = {
        {0x0009, 0x000D, kB}, {0x0020, 0x0020, kB}, {0x0030, 0x0039, kW}, {0x0041, 0x005A, kW},
        {0x005F, 0x005F, kW}, {0x0061, 0x007A, kW}, {0x0085, 0x0085, kB}, {0x00A0, 0x00A0, kB},
        {0x00AA, 0x00AA, kW}, {0x00B2, 0x00B3, kW}, {0x00B5, 0x00B5, kW}, {0x00B9, 0x00BA, kW},
        {0x00BC, 0x00BE, kW}, {0x00C0, 0x00D6, kW}, {0x00D8, 0x00F6, kW}, {0x00F8, 0x02CB, kW},
        {0x0370, 0x0374, kW}, {0x0376, 0x0377, kW}, {0x037A, 0x037D, kW}, {0x037F, 0x037F, kW},
        {0x0386, 0x0386, kW}, {0x0388, 0x038A, kW}, {0x038C, 0x038C, kW}, {0x038E, 0x03A1, kW},
        {0x03A3, 0x03F5, kW}, {0x03F7, 0x0481, kW}, {0x048A, 0x052F, kW}, {0x2000, 0x200A, kB},
        {0x2028, 0x2029, kB}, {0x202F, 0x202F, kB}, {0x205F, 0x205F, kB}, {0x2070, 0x2071, kW},
        {0x2074, 0x2079, kW}, {0x207F, 0x2089, kW}, {0x2090, 0x209C, kW}, {0x2102, 0x2102, kW},
        {0x2107, 0x2107, kW}, {0x210A, 0x2113, kW}, {0x2115, 0x2115, kW}, {0x2119, 0x211D, kW},
        {0x2124, 0x2124, kW}, {0x2126, 0x2126, kW}, {0x2128, 0x2128, kW}, {0x212A, 0x212D, kW},
        {0x212F, 0x2139, kW}, {0x213C, 0x213F, kW}, {0x2145, 0x2149, kW}, {0x214E, 0x214E, kW},
        {0x2150, 0x2189, kW}, {0x2460, 0x249B, kW}, {0x24EA, 0x24FF, kW}, {0x3000, 0x3000, kB},
        {0x3005, 0x3007, kW}, {0x3021, 0x3029, kW}, {0x3031, 0x3035, kW}, {0x3038, 0x303C, kW},
        {0x3041, 0x3096, kW}, {0x309D, 0x309F, kW}, {0x30A1, 0x30FA, kW}, {0x30FC, 0x30FF, kW},
        {0x3105, 0x312F, kW}, {0x3131, 0x318E, kW}, {0x3192, 0x3195, kW}, {0x31A0, 0x31BF, kW},
        {0x31F0, 0x31FF, kW}, {0x3220, 0x3229, kW}, {0x3248, 0x324F, kW}, {0x3251, 0x325F, kW},
        {0x3280, 0x3289, kW}, {0x32B1, 0x32BF, kW}, {0x4E00, 0x9FA5, kW}, {0xF92C, 0xFA29, kW},
        {0xFE70, 0xFE74, kW}, {0xFE76, 0xFEFC, kW}, {0xFF10, 0xFF19, kW}, {0xFF21, 0xFF3A, kW},
        {0xFF41, 0xFF5A, kW}, {0xFF66, 0xFFBE, kW}, {0xFFC2, 0xFFC7, kW}, {0xFFCA, 0xFFCF, kW},
        {0xFFD2, 0xFFD7, kW}, {0xFFDA, 0xFFDC, kW},
};

} // namespace

// `offset` must be a character boundary, since a trail byte taken for a character's start would
// put every later step out of place.
std::size_t NextBoundary(std::string_view line, std::size_t offset) noexcept
{
    if (offset >= line.size())
        return line.size();
    return offset + (platform::IsDoubleByteAt(platform::NarrowView(line), offset) ? 2 : 1);
}

std::size_t BoundaryAtOrBefore(std::string_view line, std::size_t offset) noexcept
{
    // A trail byte can look like a lead byte, so the characters are counted from the start.
    std::size_t boundary = 0;
    // With a double-byte character at 0 and `offset` 1, the walk goes from 0 to 2 and stops,
    // leaving 0.
    for (std::size_t i = 0; i <= offset && i < line.size(); i = NextBoundary(line, i))
        boundary = i;
    return offset >= line.size() ? line.size() : boundary;
}

std::size_t PreviousBoundary(std::string_view line, std::size_t offset) noexcept
{
    // The byte before a boundary belongs to the previous character, so the boundary at or before
    // it is that character's start. Each call walks the line from its beginning.
    return offset == 0 ? 0 : BoundaryAtOrBefore(line, offset - 1);
}

std::u16string Decode(std::string_view text)
{
    // A byte never gives more than one unit, so a buffer of the text's size is enough before it is
    // cut to the length decoded.
    std::u16string units(text.size(), u'\0');
    units.resize(platform::AnsiToUtf16(platform::NarrowView(text), units.data()));
    return units;
}

std::size_t Utf16Offset(std::string_view line, std::size_t offset)
{
    return Decode(line.substr(0, offset)).size();
}

std::u16string Shown(std::string_view text)
{
    std::u16string units = Decode(text);
    // One unit replaces one unit, so offsets into the shown text match those Utf16Offset gives.
    for (char16_t &c : units) {
        if (c < 0x20 || c == 0x7F)
            c = u' ';
    }
    return units;
}

CharClass ClassOf(char16_t character) noexcept
{
    // Finds the first range that starts after the character; the one before it is the only range
    // that can hold it. For U+005B that is U+0041 to U+005A, which ends too early, so the class is
    // Other.
    const auto *range
            = std::upper_bound(std::begin(kClasses), std::end(kClasses), character,
                               [](char16_t c, const ClassRange &r) { return c < r.first; });
    if (range == std::begin(kClasses))
        return CharClass::Other;
    --range;
    return character <= range->last ? range->kind : CharClass::Other;
}

std::pair<std::size_t, std::size_t> WordAt(std::string_view line, std::size_t offset)
{
    if (line.empty())
        return {0, 0};
    // An offset at or past the end is taken as the last character, so a caret at the end of a line
    // gets the word it follows.
    offset = BoundaryAtOrBefore(line, std::min(offset, line.size() - 1));
    const auto kind = [&](std::size_t at) {
        const std::u16string c = Decode(line.substr(at, NextBoundary(line, at) - at));
        // A character that decodes to two units has no entry in the table and counts as Other.
        return c.size() == 1 ? ClassOf(c[0]) : CharClass::Other;
    };
    const CharClass wanted = kind(offset);
    const std::size_t next = NextBoundary(line, offset);
    // Characters of this class are not joined: in "a,,b" offset 1 gives 1 to 2, not 1 to 3.
    if (wanted == CharClass::Other)
        return {offset, next};
    std::size_t first = offset;
    while (first > 0) {
        const std::size_t previous = PreviousBoundary(line, first);
        if (kind(previous) != wanted)
            break;
        first = previous;
    }
    // Starting after the character at `offset` means that the range holds at least that one.
    std::size_t last = next;
    while (last < line.size() && kind(last) == wanted)
        last = NextBoundary(line, last);
    return {first, last};
}

} // namespace tresvane::text
