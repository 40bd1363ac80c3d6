#pragma once

// Helpers of the Windows platform layer (not used elsewhere).

#include <string>

namespace tresvane::platform::win {

// The full form of a path: absolute (against the process's current directory), with "." and ".."
// taken out and "/" turned into "\". Raises IoError when the system refuses the path.
std::wstring FullPath(const std::wstring &path);

// A full path as the system takes it without the limit of MAX_PATH ("\\?\C:\...",
// "\\?\UNC\server\share\...").
std::wstring ExtendedPath(const std::wstring &fullPath);

// The system's text (UTF-8, in English where the system has it) for an error code, without the
// final full stop and line break.
std::string SystemMessage(unsigned long error);

} // namespace tresvane::platform::win
