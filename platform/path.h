#pragma once

#include "platform/codepage.h"

#include <string>
#include <string_view>
#include <vector>

namespace tresvane::platform {

// The separator of native paths.
inline constexpr char kNativeSeparator = '/';

// True when the last character of the narrow `path` is `separator`: the trail byte of a
// double-byte character is never a separator, even when it has the separator's value.
bool EndsWithSeparator(NarrowView path, char separator) noexcept;

// The narrow `dir` and `name` joined by one separator; none is added when `dir` already ends
// with one (a root such as "/" or "C:\"; see EndsWithSeparator). An empty `dir` gives the
// separator and the name.
NarrowString JoinPath(NarrowView dir, NarrowView name, char separator);

// The same for a native POSIX path and name, with "/".
std::string JoinNativePath(std::string_view dir, std::string_view name);

// The non-empty components of a path, in order ("/a//b/" gives "a", "b").
std::vector<std::string> PathComponents(std::string_view path, char separator = kNativeSeparator);

// The folder part of a path: "." for a bare name, "/" for a name directly under the root.
std::string DirectoryOf(std::string_view path);

// The last component of a path as written (empty when the path ends with the separator).
std::string BaseNameOf(std::string_view path);

// `path` made absolute against the absolute directory `base` (unless it is absolute already),
// with "." and ".." taken by name, without resolving links, as a shell's logical working
// directory does: no trailing "/" except for "/" itself, and ".." of the root is the root.
std::string LogicalAbsolutePath(std::string_view path, std::string_view base);

// The process's current directory as the system reports it (links resolved). Raises IoError
// when it cannot be read (removed, or too deep to report).
std::string CurrentDirectory();

// The current directory as the user sees it: the shell's logical working directory ($PWD)
// when that still names the current directory, else CurrentDirectory().
std::string WorkingDirectory();

// The directory `path` (UTF-8, as the user gave it) as the absolute native path a listing starts
// from. POSIX systems: LogicalAbsolutePath against WorkingDirectory(). Windows: the system's
// full path (GetFullPathNameW), without a trailing "\" except for a root ("C:\",
// "\\server\share\"). Raises IoError when the system refuses the path.
NativeString AbsoluteDirectory(const std::string &path);

// Why the absolute native path `nativePath` cannot be a directory to list, where the system
// tells without reading it (following symbolic links): "File not found" when nothing is there
// (also a link that leads nowhere), "Not a directory" when it names something else. Empty for a
// directory, and when the system cannot tell (a folder on the way may not be searched): opening
// it then says why.
std::string WhyNotADirectory(const NativeString &nativePath);

} // namespace tresvane::platform
