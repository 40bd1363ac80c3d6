// The input method messages of a window that edits in place: its composition and candidate
// windows put at the caret in the text's font, and the result string taken once.

#include "app_win/ime_input.h"

#include <algorithm>
#include <utility>

namespace tresvane::winapp {
namespace {

// The window's input context while it lives.
class WindowContext
{
public:
    explicit WindowContext(HWND window)
        : m_window(window)
        , m_context(::ImmGetContext(window))
    { }
    WindowContext(const WindowContext &) = delete;
    WindowContext &operator=(const WindowContext &) = delete;
    ~WindowContext()
    {
        if (m_context)
            ::ImmReleaseContext(m_window, m_context);
    }
    HIMC Get() const noexcept { return m_context; }

private:
    HWND m_window;
    HIMC m_context;
};

} // namespace

bool PlaceImeWindows(HIMC context, const ImeCaret &caret)
{
    if (!context)
        return false;
    COMPOSITIONFORM composition {};
    composition.dwStyle = CFS_POINT | CFS_FORCE_POSITION;
    composition.ptCurrentPos = caret.at;
    bool placed = ::ImmSetCompositionWindow(context, &composition) != FALSE;

    // The candidates below (or above) the caret's row, never over the text being composed.
    CANDIDATEFORM candidates {};
    candidates.dwIndex = 0;
    candidates.dwStyle = CFS_EXCLUDE;
    candidates.ptCurrentPos = caret.at;
    candidates.rcArea
            = RECT {caret.at.x, caret.at.y, caret.at.x + 1, caret.at.y + std::max(caret.height, 1)};
    placed = ::ImmSetCandidateWindow(context, &candidates) != FALSE && placed;

    if (caret.font) {
        LOGFONTW font {};
        if (::GetObjectW(caret.font, sizeof font, &font) != sizeof font)
            return false;
        placed = ::ImmSetCompositionFontW(context, &font) != FALSE && placed;
    }
    return placed;
}

std::optional<std::u16string> CompositionString(HIMC context, DWORD index)
{
    if (!context)
        return std::nullopt;
    const LONG bytes = ::ImmGetCompositionStringW(context, index, nullptr, 0);
    if (bytes < 0)
        return std::nullopt; // IMM_ERROR_NODATA, IMM_ERROR_GENERAL
    std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
    if (bytes > 0) {
        const LONG read = ::ImmGetCompositionStringW(context, index, text.data(),
                                                     static_cast<DWORD>(bytes));
        if (read < 0)
            return std::nullopt;
        text.resize(std::min(text.size(), static_cast<std::size_t>(read) / sizeof(char16_t)));
    }
    return text;
}

ImeInput::ImeInput(HWND window, CaretSource caret, ResultHandler result, ContextCalls calls)
    : m_window(window)
    , m_caret(std::move(caret))
    , m_result(std::move(result))
    , m_calls(std::move(calls))
{
    if (!m_calls.place)
        m_calls.place = &PlaceImeWindows;
    if (!m_calls.readResult)
        m_calls.readResult = [](HIMC context) { return CompositionString(context, GCS_RESULTSTR); };
}

void ImeInput::Place(bool always)
{
    const ImeCaret caret = m_caret();
    if (!always && m_placed == caret)
        return;
    const WindowContext context(m_window);
    if (m_calls.place(context.Get(), caret))
        m_placed = caret;
    else
        m_placed.reset(); // tried again at the next message
}

void ImeInput::CaretMoved()
{
    if (m_composing)
        Place(false);
}

std::optional<LRESULT> ImeInput::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        m_composing = true;
        Place(true);
        return std::nullopt;
    case WM_IME_ENDCOMPOSITION:
        m_composing = false;
        m_placed.reset();
        return std::nullopt;
    case WM_IME_COMPOSITION: {
        // A composition can come without its start (an input method that sends the result
        // alone); it is placed all the same.
        if ((lParam & GCS_RESULTSTR) == 0) {
            Place(false);
            return std::nullopt;
        }
        std::optional<std::u16string> text;
        {
            const WindowContext context(m_window);
            text = m_calls.readResult(context.Get());
        }
        if (!text)
            return std::nullopt; // nothing read: the default procedure gives what it has
        if (!text->empty())
            m_result(*text);
        Place(false);
        const LPARAM rest = lParam & ~kResultFlags;
        if (rest != 0)
            ::DefWindowProcW(m_window, message, wParam, rest);
        return 0;
    }
    default:
        return std::nullopt;
    }
}

} // namespace tresvane::winapp
