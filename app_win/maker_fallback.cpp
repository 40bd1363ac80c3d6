// The maker's page pane's fallback: the fragment in a link control in the engine's place, while
// the engine cannot be had or loads nothing, and its link opened in the system's browser.

#include "app_win/maker_pane.h"
#include "app_win/maker_site.h"

#include <commctrl.h>

namespace tresvane::winapp {

void MakerPane::ShowFallbackControl()
{
    if (m_fallback)
        return;
    const std::wstring markup = FallbackLinkMarkup(m_homePage);
    const INITCOMMONCONTROLSEX links {sizeof(INITCOMMONCONTROLSEX), ICC_LINK_CLASS};
    ::InitCommonControlsEx(&links);
    m_fallback
            = ::CreateWindowExW(0, WC_LINK, markup.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0,
                                0, 0, 0, m_window, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!m_fallback)
        return;
    if (m_font)
        ::SendMessageW(m_fallback, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    if (m_site)
        m_site->ShowEngineWindow(false);
    Resize();
}

void MakerPane::ShowEngine()
{
    if (!m_fallback || !m_site)
        return;
    ::DestroyWindow(m_fallback);
    m_fallback = nullptr;
    m_site->ShowEngineWindow(true);
}

void MakerPane::OnFallbackNotify(const NMHDR &header)
{
    if (header.hwndFrom != m_fallback || (header.code != NM_CLICK && header.code != NM_RETURN))
        return;
    const auto &link = reinterpret_cast<const NMLINK &>(header);
    const PaneServices &services = CurrentPaneServices();
    if (services.openInSystemBrowser && link.item.szUrl[0])
        services.openInSystemBrowser(link.item.szUrl);
}

} // namespace tresvane::winapp
