#pragma once

#include "text/search.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>
// After windows.h:
#include <commdlg.h>

namespace tresvane::winapp {

class OutputView;
class RichEditor;

// The text that find and go to line work on: the output view's lines, or the text of the editor
// that took the view's place. Both follow the same rules of matching (text::SearchPattern).
class FindTarget
{
public:
    virtual ~FindTarget() = default;

    // The window that shows the text.
    virtual HWND Window() const = 0;
    // Selects the first match after the selection (`forward`), or the last one before it, going
    // round the end of the text when there is none that way, and scrolls it into view. None
    // when the text holds no match; otherwise whether it went round.
    virtual std::optional<bool> Find(const text::SearchPattern &pattern, bool forward) = 0;
    // The selected text when it lies within a line; else empty.
    virtual std::wstring SelectedLineText() const = 0;
    // The lines of the text, and the caret put at the start of line `line` (from 0), scrolled
    // into view.
    virtual std::size_t LineCount() const = 0;
    virtual void GoToLine(std::size_t line) = 0;
};

// The target of the view's own lines, or of the editor in the view's place when `editor` is not
// null.
std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view, RichEditor *editor);

// What the user is told when a find finds nothing: "找不到", or that the text looked for holds a
// character the code page lacks.
std::wstring NotFoundMessage(const text::SearchPattern &pattern);

// Find: the system's modeless Find dialog (FindTextW; Match case, Up and Down, no whole words),
// owned by the window `owner`, which hands the dialog's registered message (FINDMSGSTRING) to
// OnMessage; and find next and previous with the text last looked for. A found match is selected
// and scrolled into view; finding nothing is told through the dialogs' inform.
class Finder
{
public:
    using TargetSource = std::function<std::unique_ptr<FindTarget>()>;

    Finder(HWND owner, TargetSource target);
    ~Finder();
    Finder(const Finder &) = delete;
    Finder &operator=(const Finder &) = delete;

    // The message the Find dialog sends its owner.
    static UINT Message();

    // Opens the dialog (or activates it), with the selected text when it lies within a line.
    void Open();
    // Finds the next match (or the previous one) of the text last looked for; opens the dialog
    // when there is none yet.
    void FindNext(bool forward);
    // Handles the dialog's message (its lParam).
    void OnMessage(LPARAM lParam);
    // Hands a message for the dialog to it (IsDialogMessage); true when it was.
    bool DialogMessage(MSG &message);

    // The dialog while it is open; null otherwise.
    HWND Dialog() const noexcept { return m_dialog; }
    const std::wstring &FindWhat() const noexcept { return m_findWhat; }

private:
    void Find(bool forward);

    HWND m_owner;
    TargetSource m_target;
    FINDREPLACEW m_request {};
    std::wstring m_buffer; // the dialog's text, in place while it is open
    HWND m_dialog = nullptr;
    std::wstring m_title; // the dialog's own title
    std::wstring m_findWhat; // the text last looked for
    bool m_caseSensitive = false;
};

} // namespace tresvane::winapp
