#pragma once

#include "text/edit_layer.h"
#include "text/search.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>
// After windows.h:
#include <commdlg.h>

namespace tresvane::winapp {

class OutputView;

// The text that find works on: the output view's text as shown, matched by the
// rules of text::SearchPattern and stepped through the view control's find (text/find_steps.h);
// the count of matches goes on a slice at a time, and follows each change of the text.
class FindTarget
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~FindTarget() = default;

    // The window that shows the text.
    virtual HWND Window() const = 0;
    // Selects the first match after the selection (`forward`), or the last one before it, going
    // round the end of the text when there is none that way, and scrolls it into view. None
    // when the text holds no match; otherwise whether it went round.
    virtual std::optional<bool> Find(const text::SearchPattern &pattern, bool forward) = 0;
    // The selected text when it lies within a line; else empty.
    virtual std::wstring SelectedLineText() const = 0;
    // Marks every match of `pattern` on screen (a pattern that finds nothing marks none).
    virtual void Highlight(const text::SearchPattern &pattern) = 0;
    // Counts the matches of `pattern` from the start of the text again, then on until `until`
    // (at least a slice): true when the whole text is counted.
    virtual void RestartCount(const text::SearchPattern &pattern) = 0;
    virtual bool CountSome(Clock::time_point until) = 0;
    virtual bool CountDone() const = 0;
    virtual std::uint64_t Count() const = 0;
    // The place (from 1) among all matches of the selected match, once counted that far.
    virtual std::optional<std::uint64_t> SelectedMatchNumber() const = 0;
    // The text changed by `change` (told right after it was made): the count goes on from it.
    virtual void TextChanged(const text::LineChange &change) = 0;
};

// The target of the view's text.
std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view);

// What the user is told when a find finds nothing: "找不到", or that the text looked for holds a
// character the code page lacks.
std::wstring NotFoundMessage(const text::SearchPattern &pattern);

// Find: the system's modeless Find dialog (FindTextW; Match case, Up and Down, no whole words),
// owned by the window `owner`, which hands the dialog's registered message (FINDMSGSTRING) to
// OnMessage; and find next and previous with the text last looked for. A found match is selected
// and scrolled into view with rows of context; finding nothing is told through the dialogs'
// inform. Below its controls the dialog tells the place of the selected match among all ("第 N
// 个，共 M 个"), counted a slice at a time from a timer, and the matches on screen are marked
// while it is open.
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
    // The text shown is another: counted and marked anew.
    void ShownTextChanged();
    // The text changed by `change`: the count follows it, and the status tells it.
    void TextChanged(const text::LineChange &change);
    // Hands a message for the dialog to it (IsDialogMessage); true when it was.
    bool DialogMessage(MSG &message);

    // The dialog while it is open; null otherwise.
    HWND Dialog() const noexcept { return m_dialog; }
    // The status under the dialog's controls (kStatusId in the dialog).
    static constexpr int kStatusId = 0x4F0;
    std::wstring StatusText() const;
    // How long one slice of the count may take, and how often the timer runs one.
    static constexpr std::chrono::milliseconds kCountSlice {8};
    static constexpr UINT kCountPeriodMs = 16;
    // How often the timer looks again once the whole text is counted.
    static constexpr UINT kIdlePeriodMs = 100;
    const std::wstring &FindWhat() const noexcept { return m_findWhat; }

private:
    void Find(bool forward);
    // The target of the text shown now, made anew after ShownTextChanged.
    FindTarget &Target();
    text::SearchPattern Pattern() const;
    void AddStatus();
    void CountSome();
    void UpdateStatus();
    static void CALLBACK OnCountTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

    HWND m_owner;
    TargetSource m_target;
    FINDREPLACEW m_request {};
    std::wstring m_buffer; // the dialog's text, in place while it is open
    HWND m_dialog = nullptr;
    std::wstring m_title; // the dialog's own title
    std::wstring m_findWhat; // the text last looked for
    bool m_caseSensitive = false;
    std::unique_ptr<FindTarget> m_current;
    HWND m_status = nullptr; // in the dialog
    // What is counted and marked (none before the first find), whether the last find found
    // nothing, and which way it went round the end.
    std::optional<text::SearchPattern> m_counted;
    bool m_notFound = false;
    std::optional<bool> m_wrappedForward;
};

} // namespace tresvane::winapp
