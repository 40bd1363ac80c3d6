// Text coming from the toolkit (UTF-16) in the code page, with the characters the code page
// lacks counted.

#include "text/typed_text.h"

#include "platform/codepage.h"

#include <algorithm>

namespace tresvane::text {
namespace {

bool IsHigh(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool HasLoneSurrogate(std::u16string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]))
            ++i;
        else if (IsHigh(text[i]) || IsLow(text[i]))
            return true;
    }
    return false;
}

// The units of the character at `i`: two for a surrogate pair, otherwise one.
std::size_t CharacterLength(std::u16string_view text, std::size_t i) noexcept
{
    return IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
}

// The conversion a character at a time, for text that holds characters the code page lacks:
// a lone surrogate, and each character that comes out as a lone "?" (the converter's mark for
// it), is one "?" and is counted.
IncomingText ByCharacter(std::u16string_view utf16)
{
    IncomingText text;
    text.bytes.Reserve(utf16.size() * 2);
    std::string utf8;
    for (std::size_t i = 0; i < utf16.size();) {
        const std::size_t length = CharacterLength(utf16, i);
        const std::u16string_view character = utf16.substr(i, length);
        i += length;
        if (character[0] < 0x80) {
            text.bytes.PushBack(static_cast<char>(character[0]));
            continue;
        }
        bool lacks = length == 1 && (IsHigh(character[0]) || IsLow(character[0]));
        if (lacks) {
            text.bytes.PushBack('?');
        } else {
            utf8.clear();
            platform::AppendUtf8(utf8, character);
            const std::size_t before = text.bytes.Size();
            platform::AppendAnsi(text.bytes, utf8);
            lacks = text.bytes.Size() == before + 1 && text.bytes[before] == '?';
        }
        if (lacks && text.lacking++ == 0)
            text.firstLacking = character;
    }
    return text;
}

} // namespace

IncomingText FromUtf16(std::u16string_view utf16)
{
    if (std::ranges::all_of(utf16, [](char16_t unit) { return unit < 0x80; })) {
        IncomingText text;
        text.bytes.Reserve(utf16.size());
        for (const char16_t unit : utf16)
            text.bytes.PushBack(static_cast<char>(unit));
        return text;
    }
    // Most text converts whole: then it holds as many "?" as it came with. ("?" is never the
    // trail byte of a double-byte character.) A lone surrogate would reach the converter as
    // U+FFFD, which is no character of the text: such text goes a character at a time.
    if (!HasLoneSurrogate(utf16)) {
        std::string utf8;
        platform::AppendUtf8(utf8, utf16);
        IncomingText text {platform::ToAnsi(utf8), 0, {}};
        if (std::ranges::count(text.bytes.Bytes(), '?') == std::ranges::count(utf16, u'?'))
            return text;
    }
    return ByCharacter(utf16);
}

IncomingText PastedFromUtf16(std::u16string_view utf16)
{
    std::u16string text(utf16);
    std::ranges::replace_if(
            text, [](char16_t unit) { return unit == u'\u2028' || unit == u'\u2029'; }, u'\n');
    return FromUtf16(text);
}

} // namespace tresvane::text
