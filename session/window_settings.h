#pragma once

// The listing settings as the window's controls hold them, and the window's rules about them.

#include "session/marks.h"

#include <optional>
#include <string_view>

namespace tresvane::session {

// The four mark edits.
enum class MarkEdit { Vertical, Branch, Horizontal, Blank };

// The text a mark edit starts with (kDefaultMarks).
std::string_view DefaultMarkText(MarkEdit edit) noexcept;

// What the mark of `edit` draws, as its tip says (messages.h).
std::string_view MarkEditTip(MarkEdit edit) noexcept;

// What a mark edit that lost the focus to another control of the window holds from then on:
// its default (DefaultMarkText) when the user left it empty; nothing when its text stays.
std::optional<std::string_view> TextOnExit(MarkEdit edit, std::string_view text) noexcept;

// The marks and the file mask in the narrow code page, kept in step with their edits, and the
// line mark the walk draws at separator positions. The check boxes are read where they are, at
// the walk's point of use; only the line mark is set from space mode, by RefreshLineMark.
class WindowSettings
{
public:
    // The defaults of the window's edits (kDefaultMarks, kDefaultFileMask), the line mark the
    // vertical mark.
    WindowSettings();

    // The edit `edit`, or the file mask's, now holds the UTF-8 `text`.
    void MarkChanged(MarkEdit edit, std::string_view text);
    void FileMaskChanged(std::string_view text);

    // Sets the line mark as space mode `spaceMode` and the marks are now (LineMarkOf): when
    // space mode is switched and when Start begins a walk.
    void RefreshLineMark(bool spaceMode);
    // Sets the line mark to the vertical mark, as the form does when it is created.
    void ResetLineMark();

    const Marks &CurrentMarks() const noexcept { return m_marks; }
    const platform::NarrowString &FileMask() const noexcept { return m_fileMask; }
    const platform::NarrowString &LineMark() const noexcept { return m_lineMark; }

private:
    Marks m_marks;
    platform::NarrowString m_fileMask;
    platform::NarrowString m_lineMark;
};

} // namespace tresvane::session
