#pragma once

// The view's element for UI Automation, shared by the element's own answers
// (view_automation.cpp) and its text ranges (view_text_range.cpp).

#include "app_win/accessible_names.h"
#include "app_win/automation_api.h"
#include "app_win/com_support.h"
#include "app_win/output_view.h"
#include "app_win/view_automation.h"
#include "text/char_index.h"
#include "text/text_units.h"

#include <string>
#include <string_view>

namespace tresvane::winapp {
namespace automation {

// The view's name, as the Linux window gives it.
inline constexpr wchar_t kViewAutomationId[] = L"RichEdit1";

inline VARIANT_BOOL Bool(bool value)
{
    return static_cast<VARIANT_BOOL>(value ? -1 : 0);
}

// A counted reference to a COM object.
template<typename Interface> void Hand(Interface *object, Interface **to)
{
    object->AddRef();
    *to = object;
}

} // namespace automation

// The view's element: the document with its text pattern. It holds the view until the view
// goes; after that every question fails as for an element that is not there.
class ViewProvider final : public ComObject<IRawElementProviderSimple, uia::ITextProvider>
{
public:
    explicit ViewProvider(OutputView &view)
        : m_view(&view)
        , m_window(view.Handle())
    { }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions *options) override
    {
        if (!options)
            return E_POINTER;
        *options = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown **provider) override
    {
        if (!provider)
            return E_POINTER;
        *provider = nullptr;
        if (!m_view)
            return uia::kElementNotAvailable;
        if (pattern == uia::kTextPattern)
            automation::Hand<IUnknown>(static_cast<uia::ITextProvider *>(this), provider);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT *value) override
    {
        if (!value)
            return E_POINTER;
        ::VariantInit(value);
        if (!m_view)
            return uia::kElementNotAvailable;
        switch (property) {
        case uia::kControlTypeProperty:
            value->vt = VT_I4;
            value->lVal = uia::kDocumentControlType;
            break;
        case uia::kNameProperty:
            value->vt = VT_BSTR;
            value->bstrVal = ::SysAllocString(kOutputName);
            break;
        case uia::kAutomationIdProperty:
            value->vt = VT_BSTR;
            value->bstrVal = ::SysAllocString(automation::kViewAutomationId);
            break;
        case uia::kIsKeyboardFocusableProperty:
            value->vt = VT_BOOL;
            value->boolVal = automation::Bool(::IsWindowEnabled(m_window) != FALSE);
            break;
        case uia::kHasKeyboardFocusProperty:
            value->vt = VT_BOOL;
            value->boolVal = automation::Bool(::GetFocus() == m_window);
            break;
        default:
            break;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(IRawElementProviderSimple **provider) override
    {
        if (!provider)
            return E_POINTER;
        *provider = nullptr;
        const uia::Core &core = uia::CoreApi();
        if (m_view && core.hostProviderFromHwnd)
            return core.hostProviderFromHwnd(m_window, provider);
        return S_OK;
    }

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY **result) override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY **result) override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple *child,
                                             uia::ITextRangeProvider **result) override
    {
        (void)child;
        if (!result)
            return E_POINTER;
        *result = nullptr;
        return E_INVALIDARG; // the text has no children
    }
    HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::Point point,
                                             uia::ITextRangeProvider **result) override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider **result) override;
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(uia::TextSelection *result) override
    {
        if (!result)
            return E_POINTER;
        *result = uia::TextSelection::Single;
        return m_view ? S_OK : uia::kElementNotAvailable;
    }

    // The view, null once it is gone.
    OutputView *View() const noexcept { return m_view; }
    HWND Window() const noexcept { return m_window; }
    void Disconnect() noexcept
    {
        m_view = nullptr;
        m_index.Clear();
    }

    // The text's characters, counted up to the last line of the store.
    const text::CharIndex &Index()
    {
        m_index.Catch(m_view->Text());
        return m_index;
    }
    void ForgetText() noexcept { m_index.Clear(); }
    // The offsets moved by a change of the text (a change the index missed is counted afresh at
    // the next question).
    void TextChanged(const text::LineChange &change)
    {
        if (m_view)
            m_index.Changed(m_view->Text(), change);
    }
    std::uint64_t Count() { return Index().CharacterCount(); }
    std::uint64_t OffsetOf(text::TextPosition position)
    {
        return Index().OffsetOf(m_view->Text(), position);
    }
    text::TextPosition PositionOf(std::uint64_t offset)
    {
        return Index().PositionOf(m_view->Text(), offset);
    }
    // The unit that holds `offset`: a character, a word (as a double click takes it; a line
    // separator is one), a line with its separator, or the whole text. At the end of the text
    // the unit is empty, but for a line, where it is the last line.
    text::TextSpan UnitAt(std::uint64_t offset, uia::TextUnit unit);
    // The text in [start, end), at most `limit` characters of it.
    std::u16string Text(std::uint64_t start, std::uint64_t end, std::uint64_t limit);
    // A new range over [start, end), with a reference for the caller.
    uia::ITextRangeProvider *NewRange(std::uint64_t start, std::uint64_t end);

    // Events.
    void SetEventSink(ViewAutomation::EventSink sink) { m_sink = std::move(sink); }
    void Raise(EVENTID event)
    {
        if (!m_view)
            return;
        if (m_sink) {
            m_sink(event);
            return;
        }
        const uia::Core &core = uia::CoreApi();
        if (core.clientsAreListening && core.raiseAutomationEvent && core.clientsAreListening())
            core.raiseAutomationEvent(this, event);
    }
    void SelectionMoved()
    {
        if (!m_view)
            return;
        const text::Selection &now = m_view->CurrentSelection();
        if (now.anchor == m_announced.anchor && now.cursor == m_announced.cursor)
            return;
        m_announced = now;
        Raise(uia::kTextSelectionChangedEvent);
    }

private:
    ~ViewProvider() override = default;

    void *FindInterface(REFIID id) noexcept override
    {
        if (id == __uuidof(IRawElementProviderSimple))
            return static_cast<IRawElementProviderSimple *>(this);
        if (id == uia::kTextProviderId)
            return static_cast<uia::ITextProvider *>(this);
        return nullptr;
    }

    OutputView *m_view;
    HWND m_window;
    text::CharIndex m_index;
    text::Selection m_announced;
    ViewAutomation::EventSink m_sink;
};

} // namespace tresvane::winapp
