#pragma once

#include "platform/narrow_string.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <windows.h>

namespace tresvane::winapp {

class OutputView;
struct StreamSource;

// True when the input message `message` would change the text of `view` if it were editable:
// a character typed (or Enter), Backspace or Delete with something to remove, Ctrl+X or
// Shift+Delete with a selection, Ctrl+V or Shift+Insert with text on the clipboard, an input
// method's composition, files dropped on it.
bool IsChange(const OutputView &view, UINT message, WPARAM wParam, LPARAM lParam);

// The rich edit control (MSFTEDIT_CLASS, plain text) that takes the output view's place once the
// user changes the text: its parent, place, control id, tab order and focus, font, word wrap,
// caret, selection and scroll position, and the whole text, each line ended by a line break as
// the walk adds them. The view is hidden and its store emptied; destroying the editor puts the
// view back in its place, empty.
class RichEditor
{
public:
    // Moves the text of `view` into a new editor. When the editor cannot be made or cannot take
    // the text, the view stays as it was and std::runtime_error is raised.
    explicit RichEditor(OutputView &view);
    ~RichEditor();
    RichEditor(const RichEditor &) = delete;
    RichEditor &operator=(const RichEditor &) = delete;

    HWND Handle() const noexcept { return m_window; }

    // Sends the change the user made in the view to the editor.
    void Replay(UINT message, WPARAM wParam, LPARAM lParam);

    // The characters of the text, a line break counting one.
    std::uint64_t Length() const;
    // The text, each line break as "\r" (as the control keeps it).
    std::u16string Text() const;
    // Adds narrow lines (each ended by "\n") at the end, after a line break when the last line
    // is not empty. The editor stays as modified as it was, and follows the end when it was in
    // sight.
    void AppendLines(platform::NarrowView lines);

    // True once the user changed the text since the switch or the last SetModified(false).
    bool Modified() const;
    void SetModified(bool modified);

    void SetLineWrap(bool wrap);

    // The selection in characters: the anchor and the caret.
    std::pair<std::int64_t, std::int64_t> GetSelection() const;
    // Selects [anchor, cursor) (the caret at `cursor`) and scrolls the caret into view.
    void Select(std::int64_t anchor, std::int64_t cursor);
    // The number of lines (paragraphs: a wrapped line is one), and the character at the start of
    // line `line` (from 0).
    std::size_t LineCount() const;
    std::int64_t LineStart(std::size_t line) const;
    // The first line on screen, counted in rows (a wrapped line takes several).
    std::int64_t FirstVisibleRow() const;

private:
    void StreamIn(StreamSource &source);

    OutputView &m_view;
    HWND m_window = nullptr;
};

} // namespace tresvane::winapp
