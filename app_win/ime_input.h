#pragma once

// The input method's side of a window that edits its own text: the composition window and the
// candidate window placed at the caret in the text's font, and the result string handed to the
// window as it is, in place of the characters the system would post for it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>
// After windows.h, whose types it uses.
#include <imm.h>

namespace tresvane::winapp {

// Where the input method's windows go: the caret's top in client coordinates, its height (the
// row's), and the font the composition is shown in (none: the input method's own).
struct ImeCaret
{
    POINT at {};
    int height = 0;
    HFONT font = nullptr;

    bool operator==(const ImeCaret &other) const noexcept
    {
        return at.x == other.at.x && at.y == other.at.y && height == other.height
               && font == other.font;
    }
};

// Puts the composition window of `context` at the caret (CFS_POINT with CFS_FORCE_POSITION, so
// that the input method keeps it there) and its candidate window at the caret too, kept off the
// caret's row (CFS_EXCLUDE), and gives the composition the caret's font. False when the input
// context refused one of them.
bool PlaceImeWindows(HIMC context, const ImeCaret &caret);

// The string `index` of the composition in `context` (GCS_RESULTSTR: the text the user chose),
// as UTF-16; none when the context holds no such string.
std::optional<std::u16string> CompositionString(HIMC context, DWORD index);

// The flags of WM_IME_COMPOSITION's LPARAM that belong to the result, not to the composition
// still being made.
inline constexpr LPARAM kResultFlags
        = GCS_RESULTSTR | GCS_RESULTCLAUSE | GCS_RESULTREADSTR | GCS_RESULTREADCLAUSE;

// The input method messages of one window. The window passes each message it receives to
// OnMessage first; a message answered there is not given to DefWindowProcW.
class ImeInput
{
public:
    // Where the caret is now.
    using CaretSource = std::function<ImeCaret()>;
    // The text the user chose in the input method, to be inserted at the caret as typed text.
    using ResultHandler = std::function<void(std::u16string_view text)>;
    // The calls on the window's input context (by default PlaceImeWindows and
    // CompositionString(context, GCS_RESULTSTR)); each may be given in their place, for a test.
    struct ContextCalls
    {
        std::function<bool(HIMC context, const ImeCaret &caret)> place;
        std::function<std::optional<std::u16string>(HIMC context)> readResult;
    };

    ImeInput(HWND window, CaretSource caret, ResultHandler result, ContextCalls calls = {});

    // WM_IME_STARTCOMPOSITION places the input method's windows at the caret and goes on to the
    // default procedure, which opens the composition window. WM_IME_COMPOSITION with a result
    // string hands the string to the result handler and is answered (0) without the default
    // procedure, which would otherwise post the string again as WM_IME_CHAR and WM_CHAR; what
    // else the message tells of the composition still being made goes to the default procedure
    // without the result's flags. Every WM_IME_COMPOSITION places the windows again when the
    // caret has moved. WM_IME_ENDCOMPOSITION ends the composition. Other messages, and a
    // composition without a result, are not answered (none).
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // True between WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION.
    bool Composing() const noexcept { return m_composing; }
    // Places the windows at the caret again now, when a composition runs and the caret moved
    // (the window calls it after it moved the caret by other means, a scroll for one).
    void CaretMoved();

private:
    void Place(bool always);

    HWND m_window;
    CaretSource m_caret;
    ResultHandler m_result;
    ContextCalls m_calls;
    bool m_composing = false;
    std::optional<ImeCaret> m_placed; // where the windows were last put
};

} // namespace tresvane::winapp
