#pragma once

#include <windows.h>

namespace tresvane::winapp {

// The dots per inch the window's layout is designed at.
inline constexpr UINT kDesignDpi = 96;

// The dots per inch of the monitor `window` is on, as the system scales it for this program:
// GetDpiForWindow where the system has it (Windows 10, version 1607, and later), else the
// screen's logical dots per inch (Windows 7 and 8, where the program is aware of the system's
// DPI only).
UINT WindowDpi(HWND window);

// `pixels` at 96 dots per inch scaled to `dpi`, rounded to the nearest pixel.
inline int ScaleToDpi(int pixels, UINT dpi)
{
    return ::MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

} // namespace tresvane::winapp
