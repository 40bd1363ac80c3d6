// The maker's page pane's window: making the engine in it, its loads and their timeout, the keys
// it takes, and the window procedure that sizes it and hands the engine's events on.

#include "app_win/maker_pane.h"

#include "app_win/com_support.h"
#include "app_win/error_report.h"
#include "app_win/maker_site.h"
#include "platform/codepage.h"

#include <algorithm>
#include <stdexcept>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kPaneClass[] = L"TresvaneMakerPane";
constexpr UINT_PTR kLoadTimer = 1;
// Posted to open a new window's address in the pane once the engine's event has returned.
constexpr UINT kOpenPending = WM_APP + 20;

} // namespace

MakerPane::MakerPane(HWND parent, int id)
{
    RegisterOwnedClass(kPaneClass, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // A parent of controls, so that Tab reaches the fallback's link inside it.
    CreateOwned(WS_EX_CONTROLPARENT, kPaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                RECT {}, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    if (!m_window)
        throw std::runtime_error("The maker's page pane cannot be created");
    const PaneServices &services = CurrentPaneServices();
    m_homePage = platform::NativeFromUtf8(services.homePage);
    CreateEngine();
}

MakerPane::~MakerPane()
{
    if (m_site) {
        m_site->Close();
        m_site->Release();
        m_site = nullptr;
    }
    DestroyOwned();
}

void MakerPane::CreateEngine()
{
    auto *site = new Site(*this);
    if (site->Open(CurrentPaneServices())) {
        m_site = site;
        return;
    }
    // m_site stays null, which Navigate, Busy, CheckPageMarker and SetBodyHtml take to mean that
    // there is no engine.
    site->Release();
    ShowFallbackControl();
}

bool MakerPane::EngineShown() const noexcept
{
    // An engine hidden behind the fallback control does not count as shown.
    return m_site && !m_fallback;
}

HWND MakerPane::FallbackControl() const noexcept
{
    return m_fallback;
}

void MakerPane::SetDocumentComplete(std::function<void()> handler)
{
    // A handler replaces the automatic marker check, so it has to call CheckPageMarker itself if
    // the page is to be checked.
    m_documentComplete = std::move(handler);
}

void MakerPane::Navigate(const std::string &address)
{
    if (!m_site || !m_site->Browser())
        return;
    m_loadFailed = false;
    m_completedSinceNavigate = false;
    VARIANT omitted;
    ::VariantInit(&omitted);
    omitted.vt = VT_ERROR;
    omitted.scode = DISP_E_PARAMNOTFOUND;
    const Bstr url(platform::NativeFromUtf8(address));
    const HRESULT result
            = m_site->Browser()->Navigate(url.Get(), &omitted, &omitted, &omitted, &omitted);
    if (FAILED(result)) {
        ShowFallbackControl();
        ThrowIfFailed(result);
    }
    // An engine that cannot load at all completes nothing: the fallback control then stands in.
    const UINT timeout = CurrentPaneServices().loadTimeoutMs;
    ::SetTimer(m_window, kLoadTimer, std::max<UINT>(timeout, USER_TIMER_MINIMUM), nullptr);
}

bool MakerPane::Busy() const
{
    if (!m_site || !m_site->Browser())
        return false;
    VARIANT_BOOL busy = VARIANT_FALSE;
    ThrowIfFailed(m_site->Browser()->get_Busy(&busy));
    return busy != VARIANT_FALSE;
}

// Reports Skipped without an engine, the same result as for a busy one.
CheckOutcome MakerPane::CheckPageMarker()
{
    if (!m_site || !m_site->Browser())
        return CheckOutcome::Skipped;
    EngineDocument document(*m_site->Browser(), *this);
    return RunMarkerCheck(document, m_loadFailed, m_homePage);
}

bool MakerPane::SetBodyHtml(std::string_view narrowHtml)
{
    if (!m_site || !m_site->Browser())
        return false;
    EngineDocument document(*m_site->Browser(), *this);
    return document.SetBodyHtml(
            platform::NativeFromUtf8(platform::FromAnsi(platform::NarrowView(narrowHtml))));
}

bool MakerPane::TranslateKey(MSG &message)
{
    // Only keys for windows inside the pane go to the engine, and none while the fallback control
    // covers it; other messages keep their normal route.
    if (!m_site || m_fallback || message.message < WM_KEYFIRST || message.message > WM_KEYLAST
        || !::IsChild(m_window, message.hwnd)) {
        return false;
    }
    return m_site->TranslateKey(message);
}

void MakerPane::Resize()
{
    RECT area {};
    ::GetClientRect(m_window, &area);
    // A client area of 200 by 100 gives a control of 184 by 84 at (8, 8). In a pane smaller than
    // the two margins the size stops at 0 instead of turning negative.
    if (m_fallback) {
        // A small margin, as the page's body has.
        ::MoveWindow(m_fallback, 8, 8, std::max(0L, area.right - 16),
                     std::max(0L, area.bottom - 16), TRUE);
    }
    if (m_site)
        m_site->Resize();
}

void MakerPane::OnDocumentComplete()
{
    // Set before the timer is stopped: a WM_TIMER already in the queue survives KillTimer, and
    // this flag then keeps it from showing the fallback.
    m_completedSinceNavigate = true;
    ::KillTimer(m_window, kLoadTimer);
    // A page that completes after the timeout takes its place back here, before the check looks at
    // it.
    ShowEngine();
    if (m_documentComplete)
        m_documentComplete();
    else
        CheckPageMarker();
}

void MakerPane::OnNavigateError(bool topLevel)
{
    // Remembered for the check that follows when the error page completes. A frame that fails
    // leaves the rest of the page in use, so it does not count.
    if (topLevel)
        m_loadFailed = true;
}

void MakerPane::OnBeforeNavigate(bool topLevel, const std::wstring &address)
{
    // The engine's own error page follows a failed load; any other page begins a new load.
    if (topLevel && address.rfind(L"res:", 0) != 0)
        m_loadFailed = false;
}

void MakerPane::OpenInPane(const std::wstring &address)
{
    // An event whose address could not be read as a string arrives here as empty text.
    if (address.empty())
        return;
    // There is one slot: of two requests before the posted message is handled, the later address
    // wins, and the second message finds the slot empty.
    m_pendingAddress = address;
    ::PostMessageW(m_window, kOpenPending, 0, 0);
}

LRESULT MakerPane::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        Resize();
        return 0;
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wParam);
        if (m_fallback)
            ::SendMessageW(m_fallback, WM_SETFONT, wParam, lParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_CTLCOLORSTATIC:
        // The fallback control on the page's white.
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOW));
        ::SetTextColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    case WM_TIMER:
        if (wParam == kLoadTimer) {
            ::KillTimer(m_window, kLoadTimer);
            if (!m_completedSinceNavigate)
                ShowFallbackControl();
        }
        return 0;
    case kOpenPending: {
        const std::string address = platform::Utf8FromNative(m_pendingAddress);
        m_pendingAddress.clear();
        if (!address.empty())
            Navigate(address);
        return 0;
    }
    case WM_NOTIFY:
        OnFallbackNotify(*reinterpret_cast<const NMHDR *>(lParam));
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

} // namespace tresvane::winapp
