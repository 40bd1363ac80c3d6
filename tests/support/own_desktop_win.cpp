// Linked into the test programs that make windows: the process makes them on a window station and
// desktop of its own, taken before anything (OLE, a test) makes a window. Which window is active
// and has the focus, the keyboard's state and what the clipboard holds are then the process's own,
// so such programs run side by side under one wine server without taking each other's input.

#include <string>
#include <windows.h>

namespace {

const bool kOwnDesktop = [] {
    const std::wstring name = L"tresvane-test-" + std::to_wstring(::GetCurrentProcessId());
    HWINSTA station = ::CreateWindowStationW(name.c_str(), 0, GENERIC_ALL, nullptr);
    if (!station || !::SetProcessWindowStation(station))
        return false;
    HDESK desktop = ::CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desktop && ::SetThreadDesktop(desktop);
}();

} // namespace
