#pragma once

// The one window procedure of the program's window classes, and the guard of the procedures the
// program puts before a control's own (subclasses): every message reaches the object that owns
// the window, and whatever a handler throws is reported (Guarded) instead of leaving the window
// procedure, where it would cross the system's frames.

#include "app_win/error_report.h"

#include <commctrl.h>
#include <windows.h>

namespace tresvane::winapp {

// Registers the program's window class `name` once: its procedure, the cursor over it (one of the
// system's), its background (none: the window paints it all), its class style and its icon.
void RegisterWindowClass(const wchar_t *name, WNDPROC procedure, LPCWSTR cursor, HBRUSH background,
                         UINT style = 0, HICON icon = nullptr);

// A window an object owns: the object derives from this, makes its window with CreateOwned and
// answers its messages in OnMessage, from WM_NCCREATE on, each under the error report's guard (a
// message whose handler throws returns 0). At WM_NCDESTROY the object lets the window go
// (Handle() is nullptr from then on) and OnDestroyed follows.
class OwnedWindow
{
public:
    OwnedWindow(const OwnedWindow &) = delete;
    OwnedWindow &operator=(const OwnedWindow &) = delete;
    // Destroys the window if it still stands, as DestroyOwned does.
    virtual ~OwnedWindow();

    // The window; nullptr before it is made and once it is destroyed.
    HWND Handle() const noexcept { return m_window; }

protected:
    OwnedWindow() = default;

    // Registers the window class `name` (once) with the owners' procedure; the rest as
    // RegisterWindowClass.
    static void RegisterOwnedClass(const wchar_t *name, LPCWSTR cursor, HBRUSH background,
                                   UINT style = 0, HICON icon = nullptr);
    // Makes this object's window of a class registered with RegisterOwnedClass, as
    // CreateWindowExW makes it; nullptr when it cannot be made.
    HWND CreateOwned(DWORD exStyle, const wchar_t *className, const wchar_t *title, DWORD style,
                     const RECT &place, HWND parent, HMENU menu);
    // Destroys the window now, its last messages going to the system's default procedure: the
    // owner, being taken apart, hears nothing more of it.
    void DestroyOwned() noexcept;

    // A message of the window; what the owner does not take goes to DefWindowProcW.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Called once the window has gone (WM_NCDESTROY); the object may end itself here.
    virtual void OnDestroyed() noexcept { }

    HWND m_window = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// The handler of a guarded subclass: a control's messages before its own procedure, with the
// subclass's reference data; what it does not take it passes on with ::DefSubclassProc.
using SubclassHandler
        = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR data);

// The subclass procedure that runs `Handler` under the error report's guard (a message whose
// handler throws returns 0). SetWindowSubclass and RemoveWindowSubclass take it as the procedure.
template<SubclassHandler Handler>
LRESULT CALLBACK GuardedSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR /*id*/, DWORD_PTR data)
{
    LRESULT result = 0;
    Guarded([&] { result = Handler(window, message, wParam, lParam, data); });
    return result;
}

// The window procedure that runs `Handler` under the error report's guard, for a window class
// whose windows have no owner.
template<WNDPROC Handler>
LRESULT CALLBACK GuardedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    Guarded([&] { result = Handler(window, message, wParam, lParam); });
    return result;
}

// The dialog procedure that runs `Handler` under the error report's guard (a message whose handler
// throws is taken as not handled: FALSE), for a dialog the system makes from a template.
template<DLGPROC Handler>
INT_PTR CALLBACK GuardedDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = FALSE;
    Guarded([&] { result = Handler(dialog, message, wParam, lParam); });
    return result;
}

} // namespace tresvane::winapp
