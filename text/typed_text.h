#pragma once

#include "platform/narrow_string.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tresvane::text {

// Text coming into the view from the toolkit (a key's character, an input method's result
// string, the clipboard, a drop) in the code page the view holds, with the characters the code
// page lacks: each of them is one "?" in `bytes`.
//
// The windows apply one rule to it: a typed character (a key or an input method's result) that
// holds any character the code page lacks is refused as a whole with the system's beep, and
// nothing changes; a paste or a drop that holds such characters first asks whether to go on
// (session::LossyPasteQuestion with `lacking` and `firstLacking`) and goes in, each of them as
// "?", only when the user says so.
//
// Line breaks (CR LF, LF, CR) stay as they are, each one break once the edit layer takes the
// text; a NUL and every other control character go in as they are (the view shows them as
// blanks).
struct IncomingText
{
    platform::NarrowString bytes;
    std::size_t lacking = 0;
    // The first character the code page lacks: one UTF-16 unit, a surrogate pair, or a lone
    // surrogate; empty when there is none.
    std::u16string firstLacking;
};

// The code page's form of UTF-16 text. A lone surrogate is a character the code page lacks.
// When the converter cannot be opened, std::runtime_error says so with the system's reason.
IncomingText FromUtf16(std::u16string_view utf16);
// The same for pasted or dropped text, in which Unicode's own line and paragraph separators
// (U+2028, U+2029) break lines as the clipboard's line ends do.
IncomingText PastedFromUtf16(std::u16string_view utf16);

} // namespace tresvane::text
