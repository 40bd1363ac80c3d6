// Lower case on Windows: the system's case mapping (CharLowerBuffW).

#include "platform/codepage.h"
#include "platform/text_case.h"

#include <windows.h>

namespace tresvane::platform {

std::string LowerCase(std::string_view utf8)
{
    std::wstring text = NativeFromUtf8(utf8);
    if (!text.empty())
        ::CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
    return Utf8FromNative(text);
}

} // namespace tresvane::platform
