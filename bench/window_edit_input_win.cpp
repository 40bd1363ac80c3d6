// The input of the editing figures on Windows: key messages posted to the focused window with the
// modifier keys held for the thread, the clipboard, the paint that ends a step as hooks see it,
// and the watch that ends a step that runs too long.

#include "window_edit_input_win.h"

#include "app_win/tfmain.h"

#include <algorithm>
#include <cstdio>

namespace tresvane::bench {

namespace {

// The windows that took WM_PAINT since the step began.
std::vector<HWND> g_painted;

LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *message = reinterpret_cast<const MSG *>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_PAINT)
        g_painted.push_back(message->hwnd);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK OnCallWindow(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && message->message == WM_PAINT)
        g_painted.push_back(message->hwnd);
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Holds the modifier keys `keys` down for the thread, as the system keeps them while the user
// holds them; none for an empty list.
void Hold(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (const int key : keys)
        state[key] = 0x80;
    ::SetKeyboardState(state);
}

// While it lives, the WM_PAINT messages of this thread go to g_painted.
class PaintHooks
{
public:
    PaintHooks()
        : m_getMessage(
                ::SetWindowsHookExW(WH_GETMESSAGE, &OnGetMessage, nullptr, ::GetCurrentThreadId()))
        , m_callWindow(::SetWindowsHookExW(WH_CALLWNDPROC, &OnCallWindow, nullptr,
                                           ::GetCurrentThreadId()))
    {
        if (!m_getMessage || !m_callWindow)
            std::fprintf(stderr, "the paint hooks were not set (%lu)\n", ::GetLastError());
    }
    ~PaintHooks()
    {
        if (m_callWindow)
            ::UnhookWindowsHookEx(m_callWindow);
        if (m_getMessage)
            ::UnhookWindowsHookEx(m_getMessage);
    }
    PaintHooks(const PaintHooks &) = delete;
    PaintHooks &operator=(const PaintHooks &) = delete;

private:
    HHOOK m_getMessage = nullptr;
    HHOOK m_callWindow = nullptr;
};

} // namespace

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<Posted> Press(int key)
{
    return {{WM_KEYDOWN, static_cast<WPARAM>(key), 1},
            {WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(0xC0000001)}};
}

HWND TextWindow(const winapp::TFMain &window)
{
    return window.Item(winapp::Control::RichEdit1);
}

Step ToPaint(winapp::TFMain &window, const std::function<void()> &act)
{
    // Only for the step: hooks slow every message down, a walk's too.
    const PaintHooks hooks;
    g_painted.clear();
    const auto begin = Clock::now();
    act();
    window.PumpMessages();
    HWND text = TextWindow(window);
    ::UpdateWindow(text);
    return {std::find(g_painted.begin(), g_painted.end(), text) != g_painted.end(),
            Milliseconds(Clock::now() - begin)};
}

Step PostToPaint(winapp::TFMain &window, const std::vector<Posted> &messages,
                 std::initializer_list<int> held)
{
    HWND focus = ::GetFocus();
    if (!focus) {
        // The window lost the focus (to another program's window): the user clicks into the text.
        ::SetForegroundWindow(window.Handle());
        ::SetFocus(TextWindow(window));
        focus = ::GetFocus();
    }
    if (!focus)
        return {};
    Hold(held);
    const Step step = ToPaint(window, [&] {
        for (const Posted &posted : messages)
            ::PostMessageW(focus, posted.message, posted.wParam, posted.lParam);
    });
    Hold({});
    return step;
}

double PaintAgain(HWND text)
{
    const auto begin = Clock::now();
    ::RedrawWindow(text, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return Milliseconds(Clock::now() - begin);
}

LRESULT TextLength(HWND text)
{
    return ::SendMessageW(text, WM_GETTEXTLENGTH, 0, 0);
}

void SetClipboardText(const std::wstring &text)
{
    if (!::OpenClipboard(nullptr)) {
        std::fprintf(stderr, "the clipboard cannot be opened\n");
        return;
    }
    ::EmptyClipboard();
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t *>(::GlobalLock(memory)));
        ::GlobalUnlock(memory);
        if (!::SetClipboardData(CF_UNICODETEXT, memory))
            ::GlobalFree(memory);
    }
    ::CloseClipboard();
}

namespace {

// The dialog looked for among the thread's windows, and the one found.
struct DialogSearch
{
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<DialogSearch *>(data);
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    if (::GetWindow(window, GW_OWNER) == search->owner && ::IsWindowVisible(window)
        && std::wstring(name) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND OwnedDialog(HWND owner)
{
    DialogSearch search {owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring DialogText(HWND dialog, int item)
{
    wchar_t text[256] = {};
    ::GetDlgItemTextW(dialog, item, text, static_cast<int>(std::size(text)));
    return text;
}

StepWatch::StepWatch(std::chrono::seconds limit)
    : m_limit(limit)
    , m_thread([this] { Watch(); })
{ }

StepWatch::~StepWatch()
{
    m_ended = true;
    m_thread.join();
}

void StepWatch::Begin(const char *step)
{
    m_began = Clock::now().time_since_epoch().count();
    m_step = step;
    if (step) {
        std::fprintf(stderr, "editing, %7.1f s: %s\n",
                     std::chrono::duration<double>(Clock::now() - m_start).count(), step);
        std::fflush(stderr);
    }
}

void StepWatch::Watch()
{
    while (!m_ended) {
        ::Sleep(500);
        const char *step = m_step;
        const Clock::time_point began {Clock::duration {m_began.load()}};
        if (step && Clock::now() - began > m_limit) {
            std::fflush(stdout);
            std::printf(
                    "%-36s n/a (it did not end within %lld s; the steps after it were not run)\n",
                    step, static_cast<long long>(m_limit.count()));
            std::fflush(stdout);
            ::ExitProcess(0);
        }
    }
}

} // namespace tresvane::bench
