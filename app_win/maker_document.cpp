// The maker's page pane's marker check on the shown document, and the engine's document it reads
// and writes through IWebBrowser2 and IHTMLDocument2.

#include "app_win/maker_document.h"

#include "app_win/com_support.h"
#include "app_win/maker_pane.h"
#include "app_win/maker_text.h"

#include <exdisp.h>
#include <mshtml.h>

namespace tresvane::winapp {
namespace {

// The current top-level document of `browser` as an HTML document, and its body; false when
// there is no document or no body.
bool Body(IWebBrowser2 &browser, ComPtr<IHTMLDocument2> &html, ComPtr<IHTMLElement> &body)
{
    ComPtr<IDispatch> document;
    ThrowIfFailed(browser.get_Document(document.Receive()));
    if (!document)
        return false;
    ThrowIfFailed(document->QueryInterface(IID_IHTMLDocument2, html.ReceiveVoid()));
    ThrowIfFailed(html->get_body(body.Receive()));
    return static_cast<bool>(body);
}

} // namespace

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

bool EngineDocument::Busy()
{
    VARIANT_BOOL busy = VARIANT_FALSE;
    ThrowIfFailed(m_browser.get_Busy(&busy));
    return busy != VARIANT_FALSE;
}

std::optional<std::wstring> EngineDocument::BodyHtml()
{
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLElement> body;
    if (!Body(m_browser, html, body))
        return std::nullopt;
    Bstr outer;
    ThrowIfFailed(body->get_outerHTML(outer.Receive()));
    return std::wstring(outer.View());
}

bool EngineDocument::SetBodyHtml(const std::wstring &text)
{
    ComPtr<IHTMLDocument2> html;
    ComPtr<IHTMLElement> body;
    if (!Body(m_browser, html, body))
        return false;
    Bstr tag;
    ThrowIfFailed(body->get_tagName(tag.Receive()));
    if (::CompareStringOrdinal(tag.View().data(), static_cast<int>(tag.View().size()), L"FRAMESET",
                               -1, TRUE)
        != CSTR_EQUAL) {
        const Bstr content(text);
        ThrowIfFailed(body->put_innerHTML(content.Get()));
        return true;
    }
    // A frameset stands where the body would be and takes no content: a new body takes its place.
    ComPtr<IHTMLWindow2> window;
    ThrowIfFailed(html->get_parentWindow(window.Receive()));
    if (!window)
        ThrowIfFailed(E_NOINTERFACE);
    const Bstr code(FramesetScript(text));
    const Bstr language(L"JScript");
    VARIANT result;
    ::VariantInit(&result);
    ThrowIfFailed(window->execScript(code.Get(), language.Get(), &result));
    ::VariantClear(&result);
    return true;
}

void EngineDocument::Navigate(const std::string &address)
{
    m_pane.Navigate(address);
}

} // namespace tresvane::winapp
