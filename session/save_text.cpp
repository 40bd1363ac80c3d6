// What Save writes: the lines in the narrow code page ended by CR LF, and the characters the code
// page lacks.

#include "session/save_text.h"

#include "platform/codepage.h"

#include <algorithm>

namespace tresvane::session {
namespace {

// A line break typed inside a line (Shift+Enter in an editor).
constexpr char16_t kLineSeparator = u'\u2028';

bool IsHighSurrogate(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A character written as "?" that is not itself "?": the code page lacks it.
bool Lacks(std::u16string_view character)
{
    if (character.size() == 1 && character[0] < 0x80)
        return false;
    return platform::ToAnsi(Utf8FromUtf16(character)) == platform::NarrowView::Ascii("?");
}

} // namespace

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string utf8;
    platform::AppendUtf8(utf8, text);
    return utf8;
}

void AppendFileLine(platform::NarrowString &file, platform::NarrowView line)
{
    file.Append(line);
    file.Append(kFileLineBreak);
}

void AppendShownLine(platform::NarrowString &file, platform::NarrowView line, bool last)
{
    file.Append(line);
    if (!last)
        file.Append(kFileLineBreak);
}

void AppendEditedLine(platform::NarrowString &file, std::u16string_view line, bool last)
{
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(line.find(kLineSeparator, start), line.size());
        platform::AppendAnsi(file, Utf8FromUtf16(line.substr(start, end - start)));
        if (end == line.size())
            break;
        file.Append(kFileLineBreak);
        start = end + 1;
    }
    if (!last)
        file.Append(kFileLineBreak);
}

void LackingCharacters::CountIn(std::u16string_view line)
{
    // Most lines are plain ASCII and box marks: a line converts to exactly as many "?" as it
    // holds unless it holds a character the code page lacks.
    const platform::NarrowString narrow = platform::ToAnsi(Utf8FromUtf16(line));
    if (std::ranges::count(narrow.Bytes(), '?') == std::ranges::count(line, u'?'))
        return;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length = IsHighSurrogate(line[i]) && i + 1 < line.size() ? 2 : 1;
        const std::u16string_view character = line.substr(i, length);
        if (character != std::u16string_view(&kLineSeparator, 1) && Lacks(character)) {
            if (count++ == 0)
                first = character;
        }
        i += length;
    }
}

} // namespace tresvane::session
