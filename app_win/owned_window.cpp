// The window procedure of every window an object owns: the tie between the window and its owner,
// made at WM_NCCREATE and undone at WM_NCDESTROY, and each message handed on under the guard.

#include "app_win/owned_window.h"

namespace tresvane::winapp {

// Ties a window to the object that owns it and routes its messages there. Creation passes the
// object's pointer along, the window procedure stores it in the window's user data at WM_NCCREATE,
// and later messages find the owner through it. Either side may end first, so both the stored
// pointer and the owner's handle are cleared when the tie ends. A class name already registered is
// left as it is, with its first settings.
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

OwnedWindow::~OwnedWindow()
{
    DestroyOwned();
}

void OwnedWindow::RegisterOwnedClass(const wchar_t *name, LPCWSTR cursor, HBRUSH background,
                                     UINT style, HICON icon)
{
    RegisterWindowClass(name, Procedure, cursor, background, style, icon);
}

HWND OwnedWindow::CreateOwned(DWORD exStyle, const wchar_t *className, const wchar_t *title,
                              DWORD style, const RECT &place, HWND parent, HMENU menu)
{
    // The owner travels as this base, whatever else the object derives from.
    ::CreateWindowExW(exStyle, className, title, style, place.left, place.top,
                      place.right - place.left, place.bottom - place.top, parent, menu,
                      ::GetModuleHandleW(nullptr), this);
    // Procedure set this handle during the call above; it is null again if creation failed after
    // that and the window was destroyed.
    return m_window;
}

void OwnedWindow::DestroyOwned() noexcept
{
    if (!m_window)
        return;
    // The tie is cut before DestroyWindow, whose messages then go to the default procedure: from
    // the destructor, the derived part that would handle them is already gone. OnDestroyed is
    // therefore not called on this way out.
    const HWND window = m_window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    m_window = nullptr;
    ::DestroyWindow(window);
}

LRESULT CALLBACK OwnedWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *owner = static_cast<OwnedWindow *>(
                reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        owner->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
    auto *owner = reinterpret_cast<OwnedWindow *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages can arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, when no owner is stored
    // yet.
    if (!owner)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        owner->m_window = nullptr;
        // The handle is already null here, and the owner is not touched after this call.
        owner->OnDestroyed();
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    Guarded([&] { result = owner->OnMessage(message, wParam, lParam); });
    return result;
}

} // namespace tresvane::winapp
