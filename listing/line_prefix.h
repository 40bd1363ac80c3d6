#pragma once

#include <string>
#include <string_view>

namespace tresvane::listing {

// The byte that separates the components of a path in the listing.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The four drawing marks of a line, narrow strings; each is copied whole, an empty one adds
// nothing.
struct LineMarks
{
    std::string_view line; // at every separator of the path, and at the end in the bare form
    std::string_view blank; // at every other byte of the path
    std::string_view branch; // first part of the connector
    std::string_view horizontal; // repeated after the branch mark
};

// Appends to `out` the prefix of a line for an entry of the directory `path` (narrow bytes).
// Every byte of the path gives one unit, the line mark for a separator and the blank mark for
// anything else (a double-byte character is two blank units even when its trail byte equals the
// separator), then one unit more: the line mark in the bare form, else the blank mark followed by
// the connector, the branch mark and the horizontal mark k + 1 times, k being the byte length of
// the path's last component. An empty path gives nothing.
void AppendLinePrefix(std::string &out, std::string_view path, bool bare, const LineMarks &marks,
                      char separator = kPathSeparator);

// The prefix as AppendLinePrefix, as a new string.
std::string MakeLinePrefix(std::string_view path, bool bare, const LineMarks &marks,
                           char separator = kPathSeparator);

} // namespace tresvane::listing
