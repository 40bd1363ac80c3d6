// Helpers of the Windows platform layer: full and extended paths and the system's message for an
// error code.

#include "platform/win_util.h"

#include "platform/codepage.h"
#include "platform/io_error.h"

#include <windows.h>

namespace tresvane::platform::win {

std::wstring FullPath(const std::wstring &path)
{
    // An empty path is refused here, with the error code for a path not found, before the system
    // is asked.
    if (path.empty())
        throw IoError::FromLastError(ERROR_PATH_NOT_FOUND);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()),
                                           full.data(), nullptr);
        if (n == 0)
            throw IoError::FromLastError(::GetLastError());
        // On success the count leaves out the terminating null, so it is below the buffer size; a
        // buffer that is too small yields the size needed, null included. A result of 300
        // characters first returns 301 against 260, and the second pass returns 300 against 301.
        // It loops because the current directory may change between calls.
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

std::wstring ExtendedPath(const std::wstring &fullPath)
{
    // These prefixes also begin with two backslashes, so they must be tested before the UNC case,
    // which would prefix them a second time.
    if (fullPath.starts_with(LR"(\\?\)") || fullPath.starts_with(LR"(\\.\)"))
        return fullPath;
    // Dropping the two leading backslashes turns "\\server\share" into "\\?\UNC\server\share".
    if (fullPath.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + fullPath.substr(2);
    return LR"(\\?\)" + fullPath;
}

std::string SystemMessage(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                        | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = ::FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                               reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // Without an English text, language 0 lets the system choose one by its own search order.
    if (n == 0)
        n = ::FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0,
                             nullptr);
    if (n == 0)
        return "Error " + std::to_string(error);
    std::wstring message(text, n);
    ::LocalFree(text);
    // U+3002 is the ideographic full stop, which can end a Chinese or Japanese message.
    while (!message.empty()
           && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '
               || message.back() == L'.' || message.back() == L'\x3002')) {
        message.pop_back();
    }
    return Utf8FromNative(message);
}

} // namespace tresvane::platform::win
