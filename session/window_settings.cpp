// The window's listing settings in the narrow code page and the mark edits' rule on leaving.

#include "session/window_settings.h"

#include "platform/codepage.h"
#include "session/messages.h"

namespace tresvane::session {

// The blank mark is returned after the switch, not from its case, so the function returns on every
// path and a value outside the four also gets the blank mark.
std::string_view DefaultMarkText(MarkEdit edit) noexcept
{
    switch (edit) {
    case MarkEdit::Vertical:
        return kDefaultMarks.vertical;
    case MarkEdit::Branch:
        return kDefaultMarks.branch;
    case MarkEdit::Horizontal:
        return kDefaultMarks.horizontal;
    case MarkEdit::Blank:
        break;
    }
    return kDefaultMarks.blank;
}

std::string_view MarkEditTip(MarkEdit edit) noexcept
{
    switch (edit) {
    case MarkEdit::Vertical:
        return kVerticalMarkTip;
    case MarkEdit::Branch:
        return kBranchMarkTip;
    case MarkEdit::Horizontal:
        return kHorizontalMarkTip;
    case MarkEdit::Blank:
        break;
    }
    return kBlankMarkTip;
}

// Only a text of length zero brings the default back; a single space counts as text and stays.
// Nullopt tells the caller to leave the edit alone.
std::optional<std::string_view> TextOnExit(MarkEdit edit, std::string_view text) noexcept
{
    if (!text.empty())
        return std::nullopt;
    return DefaultMarkText(edit);
}

// The line mark is copied from m_marks, so m_marks must stay declared before m_lineMark: members
// are initialized in the order of their declaration.
WindowSettings::WindowSettings()
    : m_marks(ToMarks(kDefaultMarks))
    , m_fileMask(platform::ToAnsi(kDefaultFileMask))
    , m_lineMark(m_marks.vertical)
{ }

// Replaces the one mark only. m_lineMark is a copy of its own and keeps its old value until
// RefreshLineMark or ResetLineMark runs.
void WindowSettings::MarkChanged(MarkEdit edit, std::string_view text)
{
    platform::NarrowString narrow = platform::ToAnsi(text);
    switch (edit) {
    case MarkEdit::Vertical:
        m_marks.vertical = std::move(narrow);
        return;
    case MarkEdit::Branch:
        m_marks.branch = std::move(narrow);
        return;
    case MarkEdit::Horizontal:
        m_marks.horizontal = std::move(narrow);
        return;
    case MarkEdit::Blank:
        m_marks.blank = std::move(narrow);
        return;
    }
}

void WindowSettings::FileMaskChanged(std::string_view text)
{
    m_fileMask = platform::ToAnsi(text);
}

void WindowSettings::RefreshLineMark(bool spaceMode)
{
    m_lineMark = LineMarkOf(m_marks, spaceMode);
}

// Takes no account of space mode; RefreshLineMark has to follow where that mode should count.
void WindowSettings::ResetLineMark()
{
    m_lineMark = m_marks.vertical;
}

} // namespace tresvane::session
