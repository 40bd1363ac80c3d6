// The entry points of the system's UI Automation core, looked up in uiautomationcore.dll from the
// system folder the first time a client asks (none where the library or an entry is missing).

#include "app_win/automation_api.h"

#include <string>

namespace tresvane::winapp::uia {
namespace {

// A function of the library as the type it is declared with.
template<typename Function> void Find(HMODULE library, const char *name, Function &into)
{
    const FARPROC found = library ? ::GetProcAddress(library, name) : nullptr;
    // Through a function type without parameters, as GetProcAddress gives every function.
    into = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

Core Load()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // A length of 0 means failure, and one of MAX_PATH or more means the folder did not fit; both
    // fall back to the bare name.
    const std::wstring path = length > 0 && length < MAX_PATH
                                      ? std::wstring(folder, length) + L"\\uiautomationcore.dll"
                                      : std::wstring(L"uiautomationcore.dll");
    // The library is not freed, because the table's pointers lead into it.
    const HMODULE library = ::LoadLibraryW(path.c_str());
    Core core;
    Find(library, "UiaReturnRawElementProvider", core.returnRawElementProvider);
    Find(library, "UiaHostProviderFromHwnd", core.hostProviderFromHwnd);
    Find(library, "UiaRaiseAutomationEvent", core.raiseAutomationEvent);
    Find(library, "UiaClientsAreListening", core.clientsAreListening);
    Find(library, "UiaGetReservedNotSupportedValue", core.getReservedNotSupportedValue);
    Find(library, "UiaDisconnectProvider", core.disconnectProvider);
    return core;
}

} // namespace

const Core &CoreApi()
{
    // Initialised once, even when threads race here. A failed load is kept too, as a table of
    // nulls.
    static const Core kCore = Load();
    return kCore;
}

} // namespace tresvane::winapp::uia
