// The maker's page pane's OLE container: activating the WebBrowser control in place, its window
// context, its context menu and its events, handed on to the pane.

#include "app_win/maker_site.h"

#include "app_win/error_report.h"
#include "app_win/maker_menu.h"

#include <exdispid.h>

namespace tresvane::winapp {

bool MakerPane::Site::Open(const PaneServices &services)
{
    if (!services.createBrowser || FAILED(services.createBrowser(m_object.Receive()))
        || !m_object) {
        return false;
    }
    if (FAILED(m_object->SetClientSite(this))
        || FAILED(m_object->QueryInterface(IID_IWebBrowser2, m_browser.ReceiveVoid()))) {
        Close();
        return false;
    }
    RECT area {};
    ::GetClientRect(m_pane->m_window, &area);
    if (FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, m_pane->m_window,
                                &area))) {
        Close();
        return false;
    }
    m_object->QueryInterface(IID_IOleInPlaceObject, m_inPlace.ReceiveVoid());
    ComPtr<IConnectionPointContainer> points;
    if (SUCCEEDED(m_object->QueryInterface(IID_IConnectionPointContainer, points.ReceiveVoid()))
        && SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.Receive()))) {
        if (FAILED(m_events->Advise(static_cast<IDispatch *>(this), &m_cookie)))
            m_events.Reset();
    }
    if (!m_events) {
        // Without its events the pane would never check a page.
        Close();
        return false;
    }
    return true;
}

void MakerPane::Site::Close()
{
    if (m_events) {
        m_events->Unadvise(m_cookie);
        m_events.Reset();
    }
    if (m_inPlace) {
        m_inPlace->InPlaceDeactivate();
        m_inPlace.Reset();
    }
    m_browser.Reset();
    if (m_object) {
        m_object->Close(OLECLOSE_NOSAVE);
        m_object->SetClientSite(nullptr);
        m_object.Reset();
    }
    m_pane = nullptr;
}

void MakerPane::Site::ShowEngineWindow(bool shown)
{
    HWND window = nullptr;
    if (m_inPlace && SUCCEEDED(m_inPlace->GetWindow(&window)) && window)
        ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
}

bool MakerPane::Site::TranslateKey(MSG &message)
{
    ComPtr<IOleInPlaceActiveObject> active;
    if (!m_browser
        || FAILED(m_browser->QueryInterface(IID_IOleInPlaceActiveObject, active.ReceiveVoid()))) {
        return false;
    }
    return active->TranslateAccelerator(&message) == S_OK;
}

void MakerPane::Site::Resize()
{
    if (!m_inPlace || !m_pane)
        return;
    RECT area {};
    ::GetClientRect(m_pane->m_window, &area);
    m_inPlace->SetObjectRects(&area, &area);
}

void *MakerPane::Site::FindInterface(REFIID id) noexcept
{
    if (id == IID_IOleClientSite)
        return static_cast<IOleClientSite *>(this);
    if (id == IID_IOleWindow || id == IID_IOleInPlaceSite)
        return static_cast<IOleInPlaceSite *>(this);
    if (id == IID_IOleInPlaceUIWindow || id == IID_IOleInPlaceFrame)
        return static_cast<IOleInPlaceFrame *>(this);
    if (id == IID_IDocHostUIHandler)
        return static_cast<IDocHostUIHandler *>(this);
    if (id == IID_IDispatch || id == DIID_DWebBrowserEvents2)
        return static_cast<IDispatch *>(this);
    return nullptr;
}

HRESULT STDMETHODCALLTYPE MakerPane::Site::GetWindow(HWND *window)
{
    if (!window)
        return E_POINTER;
    *window = m_pane ? m_pane->m_window : nullptr;
    return *window ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE MakerPane::Site::GetWindowContext(IOleInPlaceFrame **frame,
                                                            IOleInPlaceUIWindow **doc,
                                                            LPRECT position, LPRECT clip,
                                                            LPOLEINPLACEFRAMEINFO info)
{
    if (!frame || !doc || !position || !clip || !info || !m_pane)
        return E_INVALIDARG;
    *frame = static_cast<IOleInPlaceFrame *>(this);
    AddRef();
    *doc = nullptr;
    ::GetClientRect(m_pane->m_window, position);
    *clip = *position;
    info->fMDIApp = FALSE;
    info->hwndFrame = ::GetAncestor(m_pane->m_window, GA_ROOT);
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MakerPane::Site::ShowContextMenu(DWORD id, POINT *at, IUnknown *target,
                                                           IDispatch *)
{
    // The engine's menu for `id`, trimmed; its command goes back to the engine's window.
    HWND engineWindow = nullptr;
    ComPtr<IOleWindow> window;
    if (at && target && SUCCEEDED(target->QueryInterface(IID_IOleWindow, window.ReceiveVoid()))
        && SUCCEEDED(window->GetWindow(&engineWindow))) {
        ShowTrimmedBrowserMenu(id, *at, engineWindow);
    }
    // Shown here or not at all: never the engine's untrimmed menu.
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MakerPane::Site::GetHostInfo(DOCHOSTUIINFO *info)
{
    if (!info)
        return E_POINTER;
    info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE MakerPane::Site::Invoke(DISPID member, REFIID, LCID, WORD,
                                                  DISPPARAMS *parameters, VARIANT *, EXCEPINFO *,
                                                  UINT *)
{
    if (!m_pane || !parameters)
        return S_OK;
    // The engine's arguments come last first.
    const auto argument = [parameters](UINT fromFirst, UINT count) -> const VARIANT * {
        if (parameters->cArgs != count)
            return nullptr;
        return &parameters->rgvarg[count - 1 - fromFirst];
    };
    // An error in a handler is reported and the event returns to the engine as a normal one.
    Guarded([&] {
        switch (member) {
        case DISPID_DOCUMENTCOMPLETE:
            m_pane->OnDocumentComplete();
            break;
        case DISPID_BEFORENAVIGATE2:
            if (const VARIANT *frame = argument(0, 7))
                m_pane->OnBeforeNavigate(SameObject(VariantObject(*frame), m_browser.Get()),
                                         VariantText(*argument(1, 7)));
            break;
        case DISPID_NAVIGATEERROR:
            if (const VARIANT *frame = argument(0, 5))
                m_pane->OnNavigateError(SameObject(VariantObject(*frame), m_browser.Get()));
            break;
        case DISPID_NEWWINDOW3:
            // A link or script asking for a new window: its address opens in the pane.
            if (const VARIANT *cancel = argument(1, 5);
                cancel && cancel->vt == (VT_BYREF | VT_BOOL)) {
                *cancel->pboolVal = VARIANT_TRUE;
                m_pane->OpenInPane(VariantText(*argument(4, 5)));
            }
            break;
        default:
            break;
        }
    });
    return S_OK;
}

} // namespace tresvane::winapp
