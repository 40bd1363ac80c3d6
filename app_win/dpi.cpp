// The window's DPI on Windows: the monitor's, where the system tells it, else the screen's.

#include "app_win/dpi.h"

namespace tresvane::winapp {

UINT WindowDpi(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    // Looked up once: linking to it would keep the program from starting on Windows 7.
    static const auto kGetDpiForWindow
            = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(
                    ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (kGetDpiForWindow && window) {
        const UINT dpi = kGetDpiForWindow(window);
        if (dpi > 0)
            return dpi;
    }
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

} // namespace tresvane::winapp
