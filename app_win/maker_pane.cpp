#include "app_win/maker_pane.h"

#include "app_win/com_support.h"
#include "app_win/error_report.h"
#include "app_win/panel.h"
#include "maker_page/maker_core.h"
#include "maker_page/script_literal.h"
#include "platform/codepage.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdio>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmcid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <ole2.h>
#include <optional>
#include <shellapi.h>
#include <stdexcept>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kPaneClass[] = L"TresvaneMakerPane";
constexpr UINT_PTR kLoadTimer = 1;
// Posted to open a new window's address in the pane once the engine's event has returned.
constexpr UINT kOpenPending = WM_APP + 20;
// The engine's own context menus: the menu resource in shdoclc.dll.
constexpr int kBrowserMenuResource = 24641;

// A BSTR freed when it goes out of scope.
class Bstr
{
public:
    Bstr() = default;
    explicit Bstr(const std::wstring &text)
        : m_text(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    {
        if (!m_text)
            throw std::bad_alloc();
    }
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    ~Bstr() { ::SysFreeString(m_text); }
    BSTR *Receive() noexcept
    {
        ::SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    BSTR Get() const noexcept { return m_text; }
    std::wstring_view View() const noexcept
    {
        return m_text ? std::wstring_view(m_text, ::SysStringLen(m_text)) : std::wstring_view();
    }

private:
    BSTR m_text = nullptr;
};

// Raises the error of a failed operation of the engine or its document: the message of the
// interface that is missing, or the OLE error's code.
void Check(HRESULT result)
{
    if (SUCCEEDED(result))
        return;
    if (result == E_NOINTERFACE)
        throw std::runtime_error("Interface not supported");
    char text[32];
    std::snprintf(text, sizeof text, "OLE error %08lX", static_cast<unsigned long>(result));
    throw std::runtime_error(text);
}

std::wstring Wide(std::string_view utf8)
{
    return platform::NativeFromUtf8(utf8);
}

// True when the two interfaces belong to the same object.
bool SameObject(IUnknown *a, IUnknown *b)
{
    if (!a || !b)
        return false;
    ComPtr<IUnknown> first;
    ComPtr<IUnknown> second;
    if (FAILED(a->QueryInterface(IID_IUnknown, first.ReceiveVoid()))
        || FAILED(b->QueryInterface(IID_IUnknown, second.ReceiveVoid()))) {
        return false;
    }
    return first.Get() == second.Get();
}

// The text of a VARIANT holding a string, directly or by reference.
std::wstring VariantText(const VARIANT &value)
{
    const VARIANT *v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if (v->vt == VT_BSTR && v->bstrVal)
        return std::wstring(v->bstrVal, ::SysStringLen(v->bstrVal));
    return {};
}

IUnknown *VariantObject(const VARIANT &value)
{
    if (value.vt == VT_DISPATCH)
        return value.pdispVal;
    if (value.vt == VT_UNKNOWN)
        return value.punkVal;
    return nullptr;
}

bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f';
}

// The value of the attribute `name` in the text of a start tag (after its name).
std::wstring AttributeValue(std::wstring_view tag, std::wstring_view name)
{
    std::size_t at = 0;
    while (at < tag.size()) {
        while (at < tag.size() && (IsSpace(tag[at]) || tag[at] == L'/'))
            ++at;
        const std::size_t nameStart = at;
        while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != L'=')
            ++at;
        std::wstring attribute(tag.substr(nameStart, at - nameStart));
        std::transform(attribute.begin(), attribute.end(), attribute.begin(),
                       [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; });
        while (at < tag.size() && IsSpace(tag[at]))
            ++at;
        std::wstring value;
        if (at < tag.size() && tag[at] == L'=') {
            ++at;
            while (at < tag.size() && IsSpace(tag[at]))
                ++at;
            if (at < tag.size() && (tag[at] == L'"' || tag[at] == L'\'')) {
                const wchar_t quote = tag[at++];
                const std::size_t end = std::min(tag.find(quote, at), tag.size());
                value = tag.substr(at, end - at);
                at = end + 1;
            } else {
                const std::size_t start = at;
                while (at < tag.size() && !IsSpace(tag[at]))
                    ++at;
                value = tag.substr(start, at - start);
            }
        }
        if (attribute == name)
            return value;
        if (attribute.empty())
            ++at;
    }
    return {};
}

// The system's web browser, through the shell.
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

bool CarriesMarker(std::wstring_view bodyHtml)
{
    return maker::ContainsMarker(platform::ToAnsi(bodyHtml));
}

std::wstring FallbackHtml(const std::wstring &homePage)
{
    const platform::NarrowString fragment
            = maker::FallbackFragment(platform::Utf8FromNative(homePage));
    return Wide(platform::FromAnsi(fragment));
}

std::wstring FramesetScript(std::wstring_view html)
{
    const std::u16string literal = maker::ScriptStringLiteral(
            std::u16string_view(reinterpret_cast<const char16_t *>(html.data()), html.size()));
    return L"(function () { var old = document.body, fresh = document.createElement('body'); "
           L"old.parentNode.replaceChild(fresh, old); fresh.innerHTML = "
           + std::wstring(literal.begin(), literal.end()) + L"; })()";
}

std::wstring LinkMarkupOfFragment(std::wstring_view html)
{
    std::wstring out;
    bool lineStart = true;
    bool blank = false;
    for (std::size_t i = 0; i < html.size();) {
        const wchar_t c = html[i];
        if (c == L'<') {
            const std::size_t end = std::min(html.find(L'>', i), html.size());
            const std::wstring_view tag = html.substr(i + 1, end - i - 1);
            i = end + 1;
            std::size_t nameEnd = 0;
            while (nameEnd < tag.size() && !IsSpace(tag[nameEnd]))
                ++nameEnd;
            std::wstring name(tag.substr(0, nameEnd));
            std::transform(name.begin(), name.end(), name.begin(), [](wchar_t ch) {
                return ch >= L'A' && ch <= L'Z' ? ch - L'A' + L'a' : ch;
            });
            if (name.size() > 1 && name.back() == L'/')
                name.pop_back();
            if (name == L"br") {
                out += L'\n';
                lineStart = true;
                blank = false;
            } else if (name == L"a") {
                if (blank && !lineStart)
                    out += L' ';
                blank = false;
                out += L"<a href=\"" + AttributeValue(tag.substr(nameEnd), L"href") + L"\">";
            } else if (name == L"/a") {
                out += L"</a>";
            }
            continue;
        }
        ++i;
        if (IsSpace(c)) {
            blank = true;
            continue;
        }
        if (blank && !lineStart)
            out += L' ';
        blank = false;
        lineStart = false;
        out += c;
    }
    return out;
}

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

// COM interfaces have no virtual destructor: their objects end through Release, which deletes
// them as what they are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The container the WebBrowser control lives in: its client site, in-place site and frame, the
// host of its user interface (the context menu) and the sink of its events.
class MakerPane::Site final : public IOleClientSite,
                              public IOleInPlaceSite,
                              public IOleInPlaceFrame,
                              public IDocHostUIHandler,
                              public IDispatch
{
public:
    explicit Site(MakerPane &pane)
        : m_pane(&pane)
    { }
    Site(const Site &) = delete;
    Site &operator=(const Site &) = delete;

    // Makes the engine and activates it in place in the pane; false when it cannot be had.
    bool Open(const PaneServices &services)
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
            && SUCCEEDED(
                    points->FindConnectionPoint(DIID_DWebBrowserEvents2, m_events.Receive()))) {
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

    // Lets the engine go; the pane is no longer reached.
    void Close()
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

    IWebBrowser2 *Browser() const noexcept { return m_browser.Get(); }

    // Hides the engine's window while the fallback control stands in its place.
    void ShowEngineWindow(bool shown)
    {
        HWND window = nullptr;
        if (m_inPlace && SUCCEEDED(m_inPlace->GetWindow(&window)) && window)
            ::ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
    }

    // Gives a key meant for the engine's window to the engine first, as its own frame would.
    bool TranslateKey(MSG &message)
    {
        ComPtr<IOleInPlaceActiveObject> active;
        if (!m_browser
            || FAILED(
                    m_browser->QueryInterface(IID_IOleInPlaceActiveObject, active.ReceiveVoid()))) {
            return false;
        }
        return active->TranslateAccelerator(&message) == S_OK;
    }

    void Resize()
    {
        if (!m_inPlace || !m_pane)
            return;
        RECT area {};
        ::GetClientRect(m_pane->m_window, &area);
        m_inPlace->SetObjectRects(&area, &area);
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (id == IID_IUnknown || id == IID_IOleClientSite)
            *object = static_cast<IOleClientSite *>(this);
        else if (id == IID_IOleWindow || id == IID_IOleInPlaceSite)
            *object = static_cast<IOleInPlaceSite *>(this);
        else if (id == IID_IOleInPlaceUIWindow || id == IID_IOleInPlaceFrame)
            *object = static_cast<IOleInPlaceFrame *>(this);
        else if (id == IID_IDocHostUIHandler)
            *object = static_cast<IDocHostUIHandler *>(this);
        else if (id == IID_IDispatch || id == DIID_DWebBrowserEvents2)
            *object = static_cast<IDispatch *>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_references.Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_references.Release(this); }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker **moniker) override
    {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer **container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (of the in-place site and of the frame)
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override
    {
        if (!window)
            return E_POINTER;
        *window = m_pane ? m_pane->m_window : nullptr;
        return *window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return m_pane ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **doc,
                                               LPRECT position, LPRECT clip,
                                               LPOLEINPLACEFRAMEINFO info) override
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
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override
    {
        Resize();
        return S_OK;
    }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: the pane has no menus, tools or status bar.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override
    {
        return INPLACE_E_NOTOOLSPACE;
    }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject *, LPCOLESTR) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDocHostUIHandler
    HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT *at, IUnknown *target,
                                              IDispatch *) override
    {
        // The engine's menu for `id`, trimmed; its command goes back to the engine's window.
        // Whatever fails shows no menu rather than the untrimmed one.
        HWND engineWindow = nullptr;
        ComPtr<IOleWindow> window;
        if (!at || !target || FAILED(target->QueryInterface(IID_IOleWindow, window.ReceiveVoid()))
            || FAILED(window->GetWindow(&engineWindow))) {
            return S_OK;
        }
        const HMODULE resources
                = ::LoadLibraryExW(L"shdoclc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!resources)
            return S_OK;
        const HMENU menus = ::LoadMenuW(resources, MAKEINTRESOURCEW(kBrowserMenuResource));
        const HMENU menu = menus ? ::GetSubMenu(menus, static_cast<int>(id)) : nullptr;
        if (menu) {
            TrimBrowserMenu(menu);
            if (::GetMenuItemCount(menu) > 0) {
                // The engine sets the items' states as for its own menu.
                ::SendMessageW(engineWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
                const BOOL command
                        = ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD,
                                           at->x, at->y, 0, engineWindow, nullptr);
                if (command)
                    ::SendMessageW(engineWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
            }
        }
        if (menus)
            ::DestroyMenu(menus);
        ::FreeLibrary(resources);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO *info) override
    {
        if (!info)
            return E_POINTER;
        info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
        info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject *, IOleCommandTarget *,
                                     IOleInPlaceFrame *, IOleInPlaceUIWindow *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UpdateUI() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow *, WINBOOL) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, const GUID *, DWORD) override
    {
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR *key, DWORD) override
    {
        if (key)
            *key = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget *, IDropTarget **target) override
    {
        if (target)
            *target = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetExternal(IDispatch **external) override
    {
        if (external)
            *external = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR *out) override
    {
        if (out)
            *out = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject *, IDataObject **out) override
    {
        if (out)
            *out = nullptr;
        return S_FALSE;
    }

    // IDispatch: the engine's events (DWebBrowserEvents2).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS *parameters,
                                     VARIANT *, EXCEPINFO *, UINT *) override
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

private:
    friend class winapp::ReferenceCount;
    ~Site() = default;

    ReferenceCount m_references;
    MakerPane *m_pane;
    ComPtr<IOleObject> m_object;
    ComPtr<IWebBrowser2> m_browser;
    ComPtr<IOleInPlaceObject> m_inPlace;
    ComPtr<IConnectionPoint> m_events;
    DWORD m_cookie = 0;
};

#pragma GCC diagnostic pop

MakerPane::MakerPane(HWND parent, int id)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterWindowClass(kPaneClass, Procedure, IDC_ARROW,
                        reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // A parent of controls, so that Tab reaches the fallback's link inside it.
    ::CreateWindowExW(WS_EX_CONTROLPARENT, kPaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                      0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                      instance, this);
    if (!m_window)
        throw std::runtime_error("The maker's page pane cannot be created");
    const PaneServices &services = CurrentPaneServices();
    m_homePage = Wide(services.homePage);
    CreateEngine();
}

MakerPane::~MakerPane()
{
    if (m_site) {
        m_site->Close();
        m_site->Release();
        m_site = nullptr;
    }
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
}

void MakerPane::CreateEngine()
{
    auto *site = new Site(*this);
    if (site->Open(CurrentPaneServices())) {
        m_site = site;
        return;
    }
    site->Release();
    ShowFallbackControl();
}

bool MakerPane::EngineShown() const noexcept
{
    return m_site && !m_fallback;
}

HWND MakerPane::FallbackControl() const noexcept
{
    return m_fallback;
}

void MakerPane::SetDocumentComplete(std::function<void()> handler)
{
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
    const Bstr url(Wide(address));
    const HRESULT result
            = m_site->Browser()->Navigate(url.Get(), &omitted, &omitted, &omitted, &omitted);
    if (FAILED(result)) {
        ShowFallbackControl();
        Check(result);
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
    Check(m_site->Browser()->get_Busy(&busy));
    return busy != VARIANT_FALSE;
}

CheckOutcome RunMarkerCheck(PageDocument &document, bool loadFailed, const std::wstring &homePage)
{
    if (document.Busy())
        return CheckOutcome::Skipped;
    const std::optional<std::wstring> body = document.BodyHtml();
    if (!body)
        return CheckOutcome::NoBody;
    switch (maker::MarkerCheckStep(CarriesMarker(*body), loadFailed)) {
    case CheckOutcome::MarkerFound:
        return CheckOutcome::MarkerFound;
    case CheckOutcome::BlankDocumentLoaded:
        document.Navigate("about:blank");
        return CheckOutcome::BlankDocumentLoaded;
    default: // the fallback fragment
        break;
    }
    return document.SetBodyHtml(FallbackHtml(homePage)) ? CheckOutcome::FallbackShown
                                                        : CheckOutcome::NoBody;
}

namespace {

// The document the engine in the pane shows, through IWebBrowser2 and IHTMLDocument2.
class EngineDocument final : public PageDocument
{
public:
    EngineDocument(IWebBrowser2 &browser, MakerPane &pane)
        : m_browser(browser)
        , m_pane(pane)
    { }

    bool Busy() override
    {
        VARIANT_BOOL busy = VARIANT_FALSE;
        Check(m_browser.get_Busy(&busy));
        return busy != VARIANT_FALSE;
    }

    std::optional<std::wstring> BodyHtml() override
    {
        ComPtr<IHTMLDocument2> html;
        ComPtr<IHTMLElement> body;
        if (!Body(html, body))
            return std::nullopt;
        Bstr outer;
        Check(body->get_outerHTML(outer.Receive()));
        return std::wstring(outer.View());
    }

    bool SetBodyHtml(const std::wstring &text) override
    {
        ComPtr<IHTMLDocument2> html;
        ComPtr<IHTMLElement> body;
        if (!Body(html, body))
            return false;
        Bstr tag;
        Check(body->get_tagName(tag.Receive()));
        if (::CompareStringOrdinal(tag.View().data(), static_cast<int>(tag.View().size()),
                                   L"FRAMESET", -1, TRUE)
            != CSTR_EQUAL) {
            const Bstr content(text);
            Check(body->put_innerHTML(content.Get()));
            return true;
        }
        // A frameset stands where the body would be and takes no content: a new body takes its
        // place.
        ComPtr<IHTMLWindow2> window;
        Check(html->get_parentWindow(window.Receive()));
        if (!window)
            Check(E_NOINTERFACE);
        const Bstr code(FramesetScript(text));
        const Bstr language(L"JScript");
        VARIANT result;
        ::VariantInit(&result);
        Check(window->execScript(code.Get(), language.Get(), &result));
        ::VariantClear(&result);
        return true;
    }

    void Navigate(const std::string &address) override { m_pane.Navigate(address); }

private:
    // The current top-level document as an HTML document, and its body; false when there is no
    // document or no body.
    bool Body(ComPtr<IHTMLDocument2> &html, ComPtr<IHTMLElement> &body)
    {
        ComPtr<IDispatch> document;
        Check(m_browser.get_Document(document.Receive()));
        if (!document)
            return false;
        Check(document->QueryInterface(IID_IHTMLDocument2, html.ReceiveVoid()));
        Check(html->get_body(body.Receive()));
        return static_cast<bool>(body);
    }

    IWebBrowser2 &m_browser;
    MakerPane &m_pane;
};

} // namespace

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
    return document.SetBodyHtml(Wide(platform::FromAnsi(platform::NarrowView(narrowHtml))));
}

void MakerPane::ShowFallbackControl()
{
    if (m_fallback)
        return;
    const std::wstring markup = LinkMarkupOfFragment(FallbackHtml(m_homePage));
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

bool MakerPane::TranslateKey(MSG &message)
{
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
    m_completedSinceNavigate = true;
    ::KillTimer(m_window, kLoadTimer);
    ShowEngine();
    if (m_documentComplete)
        m_documentComplete();
    else
        CheckPageMarker();
}

void MakerPane::OnNavigateError(bool topLevel)
{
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
    if (address.empty())
        return;
    m_pendingAddress = address;
    ::PostMessageW(m_window, kOpenPending, 0, 0);
}

LRESULT CALLBACK MakerPane::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *pane = static_cast<MakerPane *>(
                reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        pane->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
    }
    auto *pane = reinterpret_cast<MakerPane *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!pane)
        return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    Guarded([&] { result = pane->OnMessage(message, wParam, lParam); });
    return result;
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
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        if (header->hwndFrom == m_fallback
            && (header->code == NM_CLICK || header->code == NM_RETURN)) {
            const auto *link = reinterpret_cast<const NMLINK *>(lParam);
            const PaneServices &services = CurrentPaneServices();
            if (services.openInSystemBrowser && link->item.szUrl[0])
                services.openInSystemBrowser(link->item.szUrl);
        }
        return 0;
    }
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

} // namespace tresvane::winapp
