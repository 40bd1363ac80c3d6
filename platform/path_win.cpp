// Paths on Windows: a directory's absolute form, drive roots and why a path is no directory.

#include "platform/io_error.h"
#include "platform/path.h"
#include "platform/win_util.h"

#include <windows.h>

namespace tresvane::platform {
namespace {

// "C:\" or "\\server\share\": a path that ends with its separator.
bool IsRoot(const std::wstring &path)
{
    if (path.size() == 3 && path[1] == L':' && path[2] == L'\\')
        return true;
    if (!path.starts_with(LR"(\\)") || path.back() != L'\\')
        return false;
    // In "\\server\share\" the search from 2 finds index 8 and the next one 14, the last index, so
    // it is a root; a longer path has that separator before its end.
    const auto server = path.find(L'\\', 2);
    return server != std::wstring::npos && path.find(L'\\', server + 1) == path.size() - 1;
}

} // namespace

NativeString AbsoluteDirectory(const std::string &path)
{
    std::wstring full = win::FullPath(NativeFromUtf8(path));
    while (full.size() > 1 && full.back() == L'\\' && !IsRoot(full))
        full.pop_back();
    return full;
}

std::string WhyNotADirectory(const NativeString &nativePath)
{
    const DWORD attributes = ::GetFileAttributesW(win::ExtendedPath(nativePath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        // A missing parent folder is reported as "File not found" too, not as "Invalid filename".
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return IoError::FromLastError(ERROR_FILE_NOT_FOUND).what();
        return error == ERROR_DIRECTORY ? "Not a directory" : "";
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? "" : "Not a directory";
}

} // namespace tresvane::platform
