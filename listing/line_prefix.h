#pragma once

#include "platform/narrow_string.h"

namespace tresvane::listing {

// The byte that separates the components of a path in the listing.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The four drawing marks of a line; each is copied whole, an empty one adds nothing.
struct LineMarks
{
    platform::NarrowView line; // at every separator of the path, and at the end in the bare form
    platform::NarrowView blank; // at every other byte of the path
    platform::NarrowView branch; // first part of the connector
    platform::NarrowView horizontal; // repeated after the branch mark
};

// Appends to `out` the prefix of a line for an entry of the directory `path`.
// Every byte of the path gives one unit, the line mark for a separator and the blank mark for
// anything else (a double-byte character is two blank units even when its trail byte equals the
// separator), then one unit more: the line mark in the bare form, else the blank mark followed by
// the connector, the branch mark and the horizontal mark k + 1 times, k being the byte length of
// the path's last component. An empty path gives nothing.
void AppendLinePrefix(platform::NarrowString &out, platform::NarrowView path, bool bare,
                      const LineMarks &marks, char separator = kPathSeparator);

// The prefix as AppendLinePrefix, as a new string.
platform::NarrowString MakeLinePrefix(platform::NarrowView path, bool bare, const LineMarks &marks,
                                      char separator = kPathSeparator);

} // namespace tresvane::listing
