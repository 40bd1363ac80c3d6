#pragma once

// What the output view's UI Automation provider needs of the system beyond the headers at hand:
// the text pattern's interfaces, units and identifiers as documented, and the entry points of
// uiautomationcore.dll, which is loaded when a client first asks (it has no import library
// here, and a program that is never asked never loads it).

#include <ole2.h>
#include <uiautomationcore.h>
#include <windows.h>

namespace tresvane::winapp::uia {

// WM_GETOBJECT's object id when UI Automation asks for a window's provider.
inline constexpr LONG kRootObjectId = -25;

inline constexpr PATTERNID kTextPattern = 10014;
inline constexpr PROPERTYID kControlTypeProperty = 30003;
inline constexpr PROPERTYID kNameProperty = 30005;
inline constexpr PROPERTYID kHasKeyboardFocusProperty = 30008;
inline constexpr PROPERTYID kIsKeyboardFocusableProperty = 30009;
inline constexpr PROPERTYID kAutomationIdProperty = 30011;
inline constexpr PROPERTYID kIsContentElementProperty = 30017;
inline constexpr PROPERTYID kIsControlElementProperty = 30016;
inline constexpr CONTROLTYPEID kDocumentControlType = 50030;
inline constexpr TEXTATTRIBUTEID kIsReadOnlyAttribute = 40015;
inline constexpr EVENTID kTextSelectionChangedEvent = 20014;
inline constexpr EVENTID kTextChangedEvent = 20015;
// The error of a call to a provider whose element is gone, and of an operation it does not
// allow.
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);

// The units a text range moves and grows by (TextUnit).
enum class TextUnit : int {
    Character = 0,
    Format = 1,
    Word = 2,
    Line = 3,
    Paragraph = 4,
    Page = 5,
    Document = 6,
};

// A text range's ends (TextPatternRangeEndpoint).
enum class Endpoint : int {
    Start = 0,
    End = 1,
};

// How much a text lets select (SupportedTextSelection).
enum class TextSelection : int {
    None = 0,
    Single = 1,
    Multiple = 2,
};

// A point on the screen (UiaPoint).
struct Point
{
    double x;
    double y;
};

inline constexpr GUID kTextProviderId {
        0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
inline constexpr GUID kTextRangeProviderId {
        0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// ITextRangeProvider, in its documented order.
struct ITextRangeProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider **result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider *range, BOOL *result) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(Endpoint endpoint,
                                                       ITextRangeProvider *targetRange,
                                                       Endpoint targetEndpoint, int *result)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value,
                                                    BOOL backward, ITextRangeProvider **result)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                               ITextRangeProvider **result)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT *result)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY **result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple **result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR *result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int *result) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(Endpoint endpoint, TextUnit unit,
                                                         int count, int *result)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(Endpoint endpoint,
                                                          ITextRangeProvider *targetRange,
                                                          Endpoint targetEndpoint)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY **result) = 0;
};

// ITextProvider, in its documented order; the property getters keep COM's names.
struct ITextProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY **result) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY **result) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple *child,
                                                     ITextRangeProvider **result)
            = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(Point point, ITextRangeProvider **result) = 0;
    // NOLINTNEXTLINE(readability-identifier-naming)
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider **result) = 0;
    // NOLINTNEXTLINE(readability-identifier-naming)
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(TextSelection *result) = 0;
};

#pragma GCC diagnostic pop

// The entry points of uiautomationcore.dll; each null where the system lacks it.
struct Core
{
    LRESULT(WINAPI *returnRawElementProvider)
    (HWND window, WPARAM wParam, LPARAM lParam, IRawElementProviderSimple *provider) = nullptr;
    HRESULT(WINAPI *hostProviderFromHwnd)
    (HWND window, IRawElementProviderSimple **provider) = nullptr;
    HRESULT(WINAPI *raiseAutomationEvent)
    (IRawElementProviderSimple *provider, EVENTID id) = nullptr;
    BOOL(WINAPI *clientsAreListening)() = nullptr;
    HRESULT(WINAPI *getReservedNotSupportedValue)(IUnknown **value) = nullptr;
    HRESULT(WINAPI *disconnectProvider)(IRawElementProviderSimple *provider) = nullptr;
};

// The library's entry points, loaded from the system's folder at the first call.
const Core &CoreApi();

} // namespace tresvane::winapp::uia
