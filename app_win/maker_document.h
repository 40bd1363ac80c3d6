#pragma once

// The marker check of the maker's page pane on the document it shows: what the check reads and
// writes of a document, the check itself, and the engine's document behind it.

#include "maker_page/maker_core.h"

#include <optional>
#include <string>
#include <windows.h>

struct IWebBrowser2;

namespace tresvane::winapp {

class MakerPane;

// How one marker check ended (maker_core.h); a check here reports no Failed: the document's
// errors go to the caller.
using CheckOutcome = maker::CheckOutcome;

// What the marker check reads and writes of the shown document: the engine's in the pane.
class PageDocument
{
public:
    // True while a navigation or a download is in progress.
    virtual bool Busy() = 0;
    // The top-level document's body as HTML, its own tag included (outerHTML); nothing when
    // there is no document or it has no body. Raises std::runtime_error ("Interface not
    // supported") for a document that is not an HTML document.
    virtual std::optional<std::wstring> BodyHtml() = 0;
    // Replaces the content of the body with `html`, without a new navigation (a frameset gives
    // way to a body); false when there is no document or no body.
    virtual bool SetBodyHtml(const std::wstring &html) = 0;
    // Starts loading `address` (UTF-8).
    virtual void Navigate(const std::string &address) = 0;

protected:
    PageDocument() = default;
    PageDocument(const PageDocument &) = default;
    PageDocument &operator=(const PageDocument &) = default;
    ~PageDocument() = default;
};

// The marker check of a completed load (WebBrowser1DocumentComplete) on `document`: nothing while
// it is busy; otherwise its body's HTML, turned into narrow text, is searched for the page marker,
// and when it is missing the body's content becomes the fallback fragment linking to `homePage`.
// After a failed load (`loadFailed`: the engine shows its error page) a blank document is loaded
// instead, whose own check puts the fragment in it. Errors of the document go to the caller.
CheckOutcome RunMarkerCheck(PageDocument &document, bool loadFailed, const std::wstring &homePage);

// The document the engine in the pane shows, through IWebBrowser2 and IHTMLDocument2; its loads
// go through the pane. The engine's errors are raised as std::runtime_error.
class EngineDocument final : public PageDocument
{
public:
    EngineDocument(IWebBrowser2 &browser, MakerPane &pane)
        : m_browser(browser)
        , m_pane(pane)
    { }

    bool Busy() override;
    std::optional<std::wstring> BodyHtml() override;
    bool SetBodyHtml(const std::wstring &text) override;
    void Navigate(const std::string &address) override;

private:
    IWebBrowser2 &m_browser;
    MakerPane &m_pane;
};

} // namespace tresvane::winapp
