#pragma once

// The clipboard's text, as the view's paste takes it and its cut and copy give it.

#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace tresvane::winapp {

// The UTF-16 text in global memory (a clipboard's or a drag's), up to its first NUL and never
// past the memory's end; none when the memory cannot be locked.
std::optional<std::u16string> TextInGlobalMemory(HGLOBAL memory);

// True when the clipboard holds text (CF_UNICODETEXT, or a narrow text the system converts to
// it), without opening the clipboard.
bool ClipboardHasText() noexcept;

// The clipboard's text as UTF-16, up to its first NUL (a handle without one is read to its end);
// none when the clipboard holds no text or cannot be opened now (another program holds it).
// `owner` opens the clipboard.
std::optional<std::u16string> ReadClipboardText(HWND owner);

// Puts `text` on the clipboard as CF_UNICODETEXT in place of what it held; false when the
// clipboard cannot be opened (it keeps what it held) or cannot take the text.
bool WriteClipboardText(HWND owner, std::u16string_view text);

} // namespace tresvane::winapp
