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
        return ::SendMessageW(::GetAncestor(window, GA_ROOT), message, wParam, lParam);
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

// Where a drag started: the pointer's x on the screen and the bar's left edge then.
struct Drag
{
    int startX = 0;
    int startLeft = 0;
};

int ScreenX(HWND window, LPARAM lParam)
{
    POINT point {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::ClientToScreen(window, &point);
    return point.x;
}

LRESULT CALLBACK SplitterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *drag = reinterpret_cast<Drag *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Drag));
        break;
    case WM_NCDESTROY:
        delete drag;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    case WM_LBUTTONDOWN: {
        RECT bar {};
        ::GetWindowRect(window, &bar);
        POINT left {bar.left, bar.top};
        ::ScreenToClient(::GetParent(window), &left);
        drag->startX = ScreenX(window, lParam);
        drag->startLeft = static_cast<int>(left.x);
        ::SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        if (::GetCapture() == window) {
            const int wanted = drag->startLeft + ScreenX(window, lParam) - drag->startX;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            ::SendMessageW(::GetAncestor(window, GA_ROOT), kSplitterDrag,
                           static_cast<WPARAM>(static_cast<INT_PTR>(wanted)), 0);
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HMENU IdMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

} // namespace

void RegisterWindowClass(const wchar_t *name, WNDPROC procedure, LPCWSTR cursor, HBRUSH background,
                         UINT style, HICON icon)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    if (::GetClassInfoExW(instance, name, &windowClass))
        return;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, cursor);
    windowClass.hIcon = icon;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    ::RegisterClassExW(&windowClass);
}

HWND CreatePanel(HWND parent, int id)
{
    RegisterWindowClass(kPanelClass, PanelProc, IDC_ARROW,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return ::CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                             parent, IdMenu(id), ::GetModuleHandleW(nullptr), nullptr);
}

HWND CreateSplitter(HWND parent, int id)
{
    RegisterWindowClass(kSplitterClass, SplitterProc, IDC_SIZEWE,
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return ::CreateWindowExW(0, kSplitterClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                             IdMenu(id), ::GetModuleHandleW(nullptr), nullptr);
}

} // namespace tresvane::winapp
