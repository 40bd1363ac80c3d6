#pragma once

// What Save writes: the listing's lines in the narrow code page, each ended by CR LF, and the
// characters of edited text that the code page lacks (each is written as "?").

#include "platform/narrow_string.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tresvane::session {

// The line break of a listing file.
inline constexpr platform::NarrowView kFileLineBreak = platform::NarrowView::Ascii("\r\n");

// Appends a line of the listing as the walk made it to `file`: its bytes and CR LF.
void AppendFileLine(platform::NarrowString &file, platform::NarrowView line);
// Appends a line of the text as shown to `file`, followed by CR LF unless it is `last`.
void AppendShownLine(platform::NarrowString &file, platform::NarrowView line, bool last);

// Appends a line of edited text (UTF-16, without its line break) to `file` in the narrow code
// page, a line break typed inside the line (U+2028) as CR LF, and CR LF after it unless it is the
// text's last line: a final line break leaves an empty last line, which adds nothing, so text
// without one gives a file whose last line has none. A character the code page lacks becomes
// "?", and so does a lone surrogate.
void AppendEditedLine(platform::NarrowString &file, std::u16string_view line, bool last);

// The characters of edited text that the code page lacks, counted as Save writes them.
struct LackingCharacters
{
    std::size_t count = 0;
    std::u16string first; // the first of them, empty when there is none

    // Adds those of one line of the text (a line break typed inside it is no character).
    void CountIn(std::u16string_view line);
};

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace tresvane::session
