// The controls' names for assistive tools on Windows: the accessible object that gives a control
// its name and help, the subclass that hands it out, and the names of the form's controls.

#include "app_win/accessible_names.h"

#include "app_win/com_support.h"
#include "app_win/owned_window.h"
#include "app_win/tfmain.h"

#include <commctrl.h>
#include <oleacc.h>

// COM's interfaces have no virtual destructor: an object deletes itself in its last Release.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace tresvane::winapp {
namespace {

// Gives a control a spoken name, and its tooltip as help, by subclassing it and answering
// WM_GETOBJECT for its client area. NameForAssistiveTools puts one heap-allocated Naming behind
// both a window property, where a later call finds it, and the subclass's data, where
// NamingMessage reads it; WM_NCDESTROY detaches both and frees it. Each answered request wraps the
// system's standard object in a new NamedAccessible, which works from its own copy of the Naming.
// A name that is not empty also goes to the annotation service.
constexpr UINT_PTR kNamingSubclass = 0x4E414D45; // the subclass that answers WM_GETOBJECT
// The property that holds a named control's Naming.
constexpr wchar_t kNamingProperty[] = L"TresvaneNaming";
// The annotation service and the name property, as documented (the import libraries' copies of
// these clash with each other when both are linked).
constexpr GUID kAccPropServicesClass {
        0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface {
        0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kNameProperty {
        0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
// The longest tip a control's help reads.
constexpr int kLongestTip = 512;

// What a named control says of itself besides what the system's object for it says.
struct Naming
{
    // Empty leaves the name to the system's object; the tip is still used as help.
    std::wstring name;
    HWND tips = nullptr;
    // The window the tools were registered under, which the tip lookup needs along with the
    // control's handle.
    HWND tipsOwner = nullptr;
};

BSTR ToBstr(const std::wstring &text)
{
    // The caller owns the result. It is null when the allocation fails, which the callers turn
    // into E_OUTOFMEMORY.
    return ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

bool IsSelf(const VARIANT &child)
{
    // The type is checked first because lVal is one member of a union and means nothing under
    // another vt. A VT_I4 of 0 is the control itself; a 3 is its third child and stays with the
    // system's object.
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The text of the tool `control` in `naming`'s tips; empty without one.
std::wstring TipOf(HWND control, const Naming &naming)
{
    // An accessible object can outlive the tip window, so the stored handle is tested on each
    // call.
    if (!naming.tips || !::IsWindow(naming.tips))
        return {};
    // Zeroed so that a control without a tool reads as an empty string. The limit counts the
    // terminator: at most 511 characters of tip come back.
    wchar_t text[kLongestTip] = {};
    TOOLINFOW info {};
    info.cbSize = sizeof info;
    info.hwnd = naming.tipsOwner;
    // A tool is found by owner and id together, so this works only for tools added with the
    // control's handle as their id.
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = text;
    ::SendMessageW(naming.tips, TTM_GETTEXTW, kLongestTip, reinterpret_cast<LPARAM>(&info));
    return text;
}

// The system's accessible object for a control's client area with the control's name and help
// in place of the system's. Everything else, the children among it, is the system's.
class NamedAccessible final : public ComObject<IAccessible, IEnumVARIANT, IOleWindow>
{
public:
    // Takes over the caller's reference to `standard`: there is no AddRef here, and the destructor
    // releases it.
    NamedAccessible(HWND control, const Naming &naming, IAccessible *standard)
        : m_control(control)
        , m_naming(naming)
        , m_standard(standard)
    {
        // If the system's object cannot enumerate, m_children stays null and FindInterface does
        // not offer IEnumVARIANT.
        m_standard->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void **>(&m_children));
    }
    // A copy would release the same two interfaces a second time.
    NamedAccessible(const NamedAccessible &) = delete;
    NamedAccessible &operator=(const NamedAccessible &) = delete;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        return m_standard->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return m_standard->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *exception,
                                     UINT *argumentError) override
    {
        return m_standard->Invoke(member, id, locale, flags, parameters, result, exception,
                                  argumentError);
    }

    // IAccessible: the name and the help are the control's, the rest the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        // Children, controls without a name of their own and windows already destroyed are
        // answered by the system's object.
        if (!IsSelf(child) || m_naming.name.empty() || !::IsWindow(m_control))
            return m_standard->get_accName(child, name);
        if (!name)
            return E_POINTER;
        *name = ToBstr(m_naming.name);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        // The tip is read anew on each call, so a tip text changed later is spoken without naming
        // the control again. No tip, or an empty one, falls back to the system's help.
        const std::wstring tip = IsSelf(child) && ::IsWindow(m_control) ? TipOf(m_control, m_naming)
                                                                        : std::wstring();
        if (tip.empty())
            return m_standard->get_accHelp(child, help);
        if (!help)
            return E_POINTER;
        *help = ToBstr(tip);
        return *help ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        return m_standard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long *count) override
    {
        return m_standard->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        return m_standard->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        return m_standard->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return m_standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, long *topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *child) override
    {
        return m_standard->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *children) override
    {
        return m_standard->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return m_standard->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long *left, long *top, long *width, long *height,
                                          VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT *end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT *child) override
    {
        return m_standard->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_standard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_standard->put_accValue(child, value);
    }

    // IEnumVARIANT: the system's children.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT *items, ULONG *fetched) override
    {
        // No null check is needed in these four methods: a client gets this interface only from
        // FindInterface, which withholds it while m_children is null.
        return m_children->Next(count, items, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return m_children->Skip(count); }
    HRESULT STDMETHODCALLTYPE Reset() override { return m_children->Reset(); }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT **copy) override
    {
        // The copy is the system's own enumerator, not another NamedAccessible.
        return m_children->Clone(copy);
    }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override
    {
        if (!window)
            return E_POINTER;
        *window = m_control;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL /*enter*/) override { return E_NOTIMPL; }

private:
    // Private, so that outside code can neither delete the object nor place it on the stack; its
    // life is governed by the reference count.
    ~NamedAccessible() override
    {
        if (m_children)
            m_children->Release();
        m_standard->Release();
    }

    // With several COM bases, each has its own table pointer inside the object, so the cast must
    // name the base asked for before it becomes a void pointer. IDispatch is answered through
    // IAccessible, which derives from it.
    void *FindInterface(REFIID id) noexcept override
    {
        if (id == __uuidof(IDispatch) || id == __uuidof(IAccessible))
            return static_cast<IAccessible *>(this);
        if (id == __uuidof(IEnumVARIANT) && m_children)
            return static_cast<IEnumVARIANT *>(this);
        if (id == __uuidof(IOleWindow))
            return static_cast<IOleWindow *>(this);
        return nullptr;
    }

    // May outlive the window it names, hence the IsWindow tests before the name and the tip are
    // used.
    HWND m_control;
    Naming m_naming; // a copy: a client may hold the object longer than the control lives
    IAccessible *m_standard;
    IEnumVARIANT *m_children = nullptr;
};

// `data` is the Naming given to SetWindowSubclass, valid until WM_NCDESTROY.
LRESULT NamingMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR data)
{
    auto *naming = reinterpret_cast<Naming *>(data);
    // Compared as 32 bits: OBJID_CLIENT is -4, but a 64-bit lParam may carry it zero-extended as
    // 4294967292, which would not match uncut. Requests for other objects go on to the default
    // handling.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible *standard = nullptr;
        // If this fails, control drops to DefSubclassProc below and the control answers as it
        // would unnamed.
        if (SUCCEEDED(::CreateStdAccessibleObject(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                  reinterpret_cast<void **>(&standard)))) {
            auto *named = new NamedAccessible(window, *naming, standard);
            const LRESULT result = ::LresultFromObject(__uuidof(IAccessible), wParam,
                                                       static_cast<IAccessible *>(named));
            // Gives up the creation reference; what LresultFromObject holds for the client keeps
            // the object alive from here.
            named->Release();
            return result;
        }
    } else if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(window, GuardedSubclass<NamingMessage>, kNamingSubclass);
        ::RemovePropW(window, kNamingProperty);
        // Freed last, once neither the subclass nor the property points at it. The message still
        // has to travel on to the control, which no longer involves the Naming.
        delete naming;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// Gives the name to the system's own UI Automation and accessibility proxies of the control as
// an annotation, where the system has the service.
void Annotate(HWND control, const std::wstring &name)
{
    IAccPropServices *services = nullptr;
    // Needs COM initialised on this thread. A failure is ignored, since the subclass still answers
    // with the name.
    if (FAILED(::CoCreateInstance(kAccPropServicesClass, nullptr, CLSCTX_INPROC_SERVER,
                                  kAccPropServicesInterface, reinterpret_cast<void **>(&services))))
        return;
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kNameProperty,
                             name.c_str());
    services->Release();
}

} // namespace

// Call it on the thread that owns the control, as SetWindowSubclass does not work across threads.
// Calling again for the same control replaces its name and tips.
void NameForAssistiveTools(HWND control, const std::wstring &name, HWND tips, HWND tipsOwner)
{
    if (!control)
        return;
    // The subclass holds this same pointer, so assigning in place is enough and no second subclass
    // is added. Objects already handed out keep their old copy.
    if (auto *named = static_cast<Naming *>(::GetPropW(control, kNamingProperty))) {
        *named = {name, tips, tipsOwner};
    } else {
        auto *naming = new Naming {name, tips, tipsOwner};
        if (!::SetWindowSubclass(control, GuardedSubclass<NamingMessage>, kNamingSubclass,
                                 reinterpret_cast<DWORD_PTR>(naming))) {
            // Without the subclass no WM_NCDESTROY would arrive to free it, so ownership passes on
            // only after success.
            delete naming;
            return;
        }
        ::SetPropW(control, kNamingProperty, naming);
    }
    // An empty name is not annotated, as it would stand in for the control's own text.
    if (!name.empty())
        Annotate(control, name);
}

void NameControlsForAssistiveTools(const TFMain &window, HWND tips)
{
    struct Name
    {
        Control control;
        std::string_view name; // empty: the control's text names it
    };
    // The Linux window's names; the panels and the splitter by what they hold and do.
    static constexpr Name kNames[] = {
            {Control::Panel1, session::kSettingsName},
            {Control::Button2, {}},
            {Control::Stop, {}},
            {Control::Button1, {}},
            {Control::DriveComboBox1, session::kDriveName},
            {Control::EFileType, session::kFileMaskName},
            {Control::EditS, session::kVerticalMarkName},
            {Control::EditG, session::kBranchMarkName},
            {Control::EditH, session::kHorizontalMarkName},
            {Control::EditSpace, session::kBlankMarkName},
            {Control::Panel4, session::kMakerName},
            {Control::Panel3, session::kListingAreaName},
            {Control::Panel2, session::kDirectoryPanelName},
            {Control::DirectoryListBox1, session::kDirectoryName},
            {Control::Splitter1, session::kSplitterName},
            {Control::RichEdit1, session::kOutputName},
    };
    // Entries with an empty name are passed on too: Button2, for instance, keeps the system's name
    // but gains its tip as help. The main window is given as the tools' owner, so the tips must
    // have been registered under it.
    for (const Name &entry : kNames) {
        NameForAssistiveTools(window.Item(entry.control), platform::NativeFromUtf8(entry.name),
                              tips, window.Handle());
    }
}

} // namespace tresvane::winapp
