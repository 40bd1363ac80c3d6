// The form's panels, which hand their children's notifications to the top-level window, and the
// splitter's drag.

#include "app_win/panel.h"

#include <algorithm>
#include <windowsx.h>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kPanelClass[] = L"TresvanePanel";
constexpr wchar_t kSplitterClass[] = L"TresvaneSplitter";

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The root's result is returned unchanged, because the answer to a WM_CTLCOLOR message is
        // the brush the control paints with.
        return ::SendMessageW(::GetAncestor(window, GA_ROOT), message, wParam, lParam);
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// The splitter's window, which ends itself with it: where a drag started (the pointer's x on the
// screen and the bar's left edge then), and the drag asked of the top-level window.
class Splitter final : public OwnedWindow
{
public:
    explicit Splitter(HWND parent, HMENU id)
    {
        RegisterOwnedClass(kSplitterClass, IDC_SIZEWE, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        m_made = CreateOwned(0, kSplitterClass, L"", WS_CHILD | WS_VISIBLE, RECT {}, parent, id)
                 != nullptr;
    }

private:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A window that could not be made leaves its object to the maker.
    void OnDestroyed() noexcept override
    {
        if (m_made)
            delete this;
    }

    bool m_made = false;
    int m_startX = 0;
    int m_startLeft = 0;
};

int ScreenX(HWND window, LPARAM lParam)
{
    POINT point {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(window, &point);
    return point.x;
}

LRESULT Splitter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        RECT bar {};
        ::GetWindowRect(m_window, &bar);
        POINT left {bar.left, bar.top};
        ::ScreenToClient(::GetParent(m_window), &left);
        m_startX = ScreenX(m_window, lParam);
        m_startLeft = static_cast<int>(left.x);
        ::SetCapture(m_window);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (::GetCapture() == m_window) {
            const int wanted = m_startLeft + ScreenX(m_window, lParam) - m_startX;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            ::SendMessageW(::GetAncestor(m_window, GA_ROOT), kSplitterDrag,
                           static_cast<WPARAM>(static_cast<INT_PTR>(wanted)), 0);
        }
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

HMENU IdMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

} // namespace

HWND CreatePanel(HWND parent, int id)
{
    RegisterWindowClass(kPanelClass, GuardedProcedure<PanelProc>, IDC_ARROW,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return ::CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                             parent, IdMenu(id), ::GetModuleHandleW(nullptr), nullptr);
}

HWND CreateSplitter(HWND parent, int id)
{
    // The window owns its object from here on: the object ends with the window.
    auto *splitter = new Splitter(parent, IdMenu(id));
    const HWND window = splitter->Handle();
    if (!window)
        delete splitter;
    return window;
}

} // namespace tresvane::winapp
