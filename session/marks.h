#pragma once

#include "platform/narrow_string.h"

#include <string_view>

namespace tresvane::session {

// The texts of the four marks a listing is drawn with, as UTF-8.
struct MarkTexts
{
    std::string_view vertical; // under a path separator (the line mark outside space mode)
    std::string_view branch; // the first mark of a file line's connector
    std::string_view horizontal; // repeated after the branch mark
    std::string_view blank; // at every other position (the line mark in space mode)
};

// The marks the window's edits and the lister start with; an edit emptied by the user goes back
// to its default when it loses the focus.
inline constexpr MarkTexts kDefaultMarks {"|", "├", "─", " "};

// The file mask the window's edit and the lister start with: every file.
inline constexpr std::string_view kDefaultFileMask = "*.*";

// The four marks in the narrow code page.
struct Marks
{
    platform::NarrowString vertical;
    platform::NarrowString branch;
    platform::NarrowString horizontal;
    platform::NarrowString blank;
};

// The narrow form of `texts`.
Marks ToMarks(const MarkTexts &texts);

// The line mark, drawn at the separator positions of a line: the blank mark in space mode, the
// vertical mark otherwise.
const platform::NarrowString &LineMarkOf(const Marks &marks, bool spaceMode) noexcept;

} // namespace tresvane::session
