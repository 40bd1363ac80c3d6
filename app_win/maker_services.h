#pragma once

// What the maker's page pane takes from the system, replaceable as a whole: tests make the engine
// fail, record the addresses handed to the system's browser and point the page at a local address.

#include <functional>
#include <string>
#include <windows.h>

struct IOleObject;

namespace tresvane::winapp {

struct PaneServices
{
    // Makes the WebBrowser control, reached as its OLE object; a failure leaves the fallback
    // control in the pane.
    std::function<HRESULT(IOleObject **browser)> createBrowser;
    // Opens `address` in the system's web browser (the fallback control's link).
    std::function<void(const std::wstring &address)> openInSystemBrowser;
    // The page the pane loads when the window is made, and the home page the fallback fragment
    // links to (UTF-8 addresses).
    std::string pageAddress;
    std::string homePage;
    // How long a navigation may go without any document completing before the pane takes the
    // engine for one that cannot load and shows the fallback control (a document that completes
    // later brings the engine back).
    UINT loadTimeoutMs = 0;
};

// The services in use: the real ones unless a test replaced them.
PaneServices &CurrentPaneServices();
// The real services: the WebBrowser control, ShellExecuteW "open", the maker's page.
PaneServices RealPaneServices();

} // namespace tresvane::winapp
