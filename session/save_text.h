#pragma once

// What Save writes: the lines of the listing and of the text as shown in the narrow code page,
// ended by CR LF; and the UTF-8 form of UTF-16 text, for the messages that name a character.

#include "platform/narrow_string.h"

#include <string>
#include <string_view>

namespace tresvane::session {

// The line break of a listing file.
inline constexpr platform::NarrowView kFileLineBreak = platform::NarrowView::Ascii("\r\n");

// Appends a line of the text as shown to `file`, followed by CR LF unless it is `last`.
void AppendShownLine(platform::NarrowString &file, platform::NarrowView line, bool last);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace tresvane::session
