// The maker's page pane's real services: the system's WebBrowser control, its web browser through
// the shell, and the maker's addresses.

#include "app_win/maker_services.h"

#include "maker_page/maker_core.h"

#include <exdisp.h>
#include <ole2.h>
#include <shellapi.h>

namespace tresvane::winapp {
namespace {

void OpenWithShell(const std::wstring &address)
{
    ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

HRESULT CreateWebBrowser(IOleObject **browser)
{
    return ::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              reinterpret_cast<void **>(browser));
}

} // namespace

PaneServices RealPaneServices()
{
    PaneServices services;
    services.createBrowser = CreateWebBrowser;
    services.openInSystemBrowser = OpenWithShell;
    services.pageAddress = maker::PageAddressText();
    services.homePage = maker::HomePageAddressText();
    // Long enough for the engine's own error page after a failed lookup of the host; a page that
    // completes later still takes the fallback control's place.
    services.loadTimeoutMs = 15000;
    return services;
}

PaneServices &CurrentPaneServices()
{
    static PaneServices services = RealPaneServices();
    return services;
}

} // namespace tresvane::winapp
