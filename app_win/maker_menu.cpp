// The maker's page pane's context menu: the engine's own menu, trimmed, and the command chosen
// handed back to the engine.

#include "app_win/maker_menu.h"

#include <algorithm>
#include <iterator>
#include <mshtmcid.h>

namespace tresvane::winapp {
namespace {

// The engine's own context menus: the menu resource in shdoclc.dll.
constexpr int kBrowserMenuResource = 24641;

} // namespace

void TrimBrowserMenu(HMENU menu)
{
    static constexpr UINT kKept[] = {
            IDM_GOBACKWARD, IDM_GOFORWARD, IDM_REFRESH,       IDM_STOP,
            IDM_CUT,        IDM_COPY,      IDM_PASTE,         IDM_UNDO,
            IDM_REDO,       IDM_SELECTALL, IDM_FOLLOW_ANCHOR, IDM_COPYSHORTCUT,
    };
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        MENUITEMINFOW item {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item))
            continue;
        if (item.fType & MFT_SEPARATOR)
            continue;
        const bool kept
                = !item.hSubMenu
                  && std::find(std::begin(kKept), std::end(kKept), item.wID) != std::end(kKept);
        if (!kept)
            ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    // Separators only between groups.
    bool previousWasSeparator = true;
    for (int i = 0; i < ::GetMenuItemCount(menu);) {
        MENUITEMINFOW item {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        const bool separator = (item.fType & MFT_SEPARATOR) != 0;
        if (separator && previousWasSeparator) {
            ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            continue;
        }
        previousWasSeparator = separator;
        ++i;
    }
    const int count = ::GetMenuItemCount(menu);
    if (count > 0 && previousWasSeparator)
        ::DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
}

void ShowTrimmedBrowserMenu(DWORD kind, POINT at, HWND engineWindow)
{
    const HMODULE resources = ::LoadLibraryExW(L"shdoclc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!resources)
        return;
    const HMENU menus = ::LoadMenuW(resources, MAKEINTRESOURCEW(kBrowserMenuResource));
    const HMENU menu = menus ? ::GetSubMenu(menus, static_cast<int>(kind)) : nullptr;
    if (menu) {
        TrimBrowserMenu(menu);
        if (::GetMenuItemCount(menu) > 0) {
            // The engine sets the items' states as for its own menu.
            ::SendMessageW(engineWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
            const BOOL command
                    = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x,
                                       at.y, 0, engineWindow, nullptr);
            if (command)
                ::SendMessageW(engineWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
        }
    }
    if (menus)
        ::DestroyMenu(menus);
    ::FreeLibrary(resources);
}

} // namespace tresvane::winapp
