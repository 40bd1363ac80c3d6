// What Save writes: the lines in the narrow code page ended by CR LF, and UTF-16 text as UTF-8.

#include "session/save_text.h"

#include "platform/codepage.h"

namespace tresvane::session {

std::string Utf8FromUtf16(std::u16string_view text)
{
    std::string utf8;
    platform::AppendUtf8(utf8, text);
    return utf8;
}

void AppendShownLine(platform::NarrowString &file, platform::NarrowView line, bool last)
{
    file.Append(line);
    if (!last)
        file.Append(kFileLineBreak);
}

} // namespace tresvane::session
