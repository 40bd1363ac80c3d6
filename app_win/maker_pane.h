#pragma once

// The maker's page pane on Windows (WebBrowser1, in Panel4): the system's WebBrowser control
// hosted in place, which loads the maker's page; when the page lacks the maker's marker, the
// body of the shown document gets the fallback fragment. When the control cannot be made, or
// loads nothing at all, the same fragment stands in a plain link control instead.

#include "maker_page/maker_core.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

struct IOleObject;

namespace tresvane::winapp {

// What the pane takes from the system, replaceable as a whole: tests make the engine fail,
// record the addresses handed to the system's browser and point the page at a local address.
struct PaneServices
{
    // Makes the WebBrowser control, reached as its OLE object; a failure leaves the fallback
    // control in the pane.
    std::function<HRESULT(IOleObject **browser)> createBrowser;
    // Opens `address` in the system's web browser (the fallback control's link).
    std::function<void(const std::wstring &address)> openInSystemBrowser;
    // The page the pane loads when the window is made, and the home page the fallback fragment
    // links to (UTF-8 addresses).
    std::string pageAddress;
    std::string homePage;
    // How long a navigation may go without any document completing before the pane takes the
    // engine for one that cannot load and shows the fallback control (a document that completes
    // later brings the engine back).
    UINT loadTimeoutMs = 0;
};

// The services in use: the real ones unless a test replaced them.
PaneServices &CurrentPaneServices();
// The real services: the WebBrowser control, ShellExecuteW "open", the maker's page.
PaneServices RealPaneServices();

// True when the body's HTML, as the engine gives it (UTF-16), holds the page marker once turned
// into narrow text in the system's code page.
bool CarriesMarker(std::wstring_view bodyHtml);

// The fallback fragment linking to `homePage`, in the form the document takes it (UTF-16).
std::wstring FallbackHtml(const std::wstring &homePage);

// The script that puts a new body with `html` as its content in place of a frameset; `html`
// reaches the page as a string literal, never as script code.
std::wstring FramesetScript(std::wstring_view html);

// The fallback fragment (narrow HTML text) as the markup of a link control: the text a user sees
// in the page, blanks collapsed as HTML collapses them, a line break for <br>, hidden inputs and
// other tags left out, and each link as <a href="...">text</a>.
std::wstring LinkMarkupOfFragment(std::wstring_view html);

// Takes out of a context menu of the browser the commands that make no sense for a fixed page
// in a small pane (save, print, view the source, properties, open elsewhere, ...), keeping
// moving back and forth, reloading and stopping, the editing commands, selecting, following a
// link in the pane and copying its address; separators left at an end or doubled go too.
void TrimBrowserMenu(HMENU menu);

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

class MakerPane
{
public:
    // Makes the pane as a child of `parent` (with the control id `id`) and the browser engine in
    // it; without an engine the fallback control is shown at once.
    MakerPane(HWND parent, int id);
    ~MakerPane();
    MakerPane(const MakerPane &) = delete;
    MakerPane &operator=(const MakerPane &) = delete;

    // The pane's window; the engine or the fallback control fills it.
    HWND Handle() const noexcept { return m_window; }
    // True while the browser engine shows the page; false while the fallback control stands in
    // its place.
    bool EngineShown() const noexcept;
    // The fallback control, or nullptr while the engine shows the page.
    HWND FallbackControl() const noexcept;

    // Hands a key message meant for the engine's window to the engine, which takes its own
    // shortcuts (copy, select all, moving between links); true when it took it.
    bool TranslateKey(MSG &message);

    // Called for every document-complete event of the engine (the window's
    // WebBrowser1DocumentComplete).
    void SetDocumentComplete(std::function<void()> handler);

    // Starts loading `address` (UTF-8) and returns at once. Raises std::runtime_error when the
    // engine refuses it; without an engine it does nothing.
    void Navigate(const std::string &address);

    // True while a navigation or a download is in progress.
    bool Busy() const;

    // RunMarkerCheck on the engine's current document; Skipped without an engine. Raises
    // std::runtime_error when the document is not an HTML document ("Interface not supported")
    // or an operation of the document fails.
    CheckOutcome CheckPageMarker();

    // Replaces the content of the current document's body with `narrowHtml` (GBK text),
    // without a new navigation; false when there is no document or no body.
    bool SetBodyHtml(std::string_view narrowHtml);

    class Site;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateEngine();
    void ShowFallbackControl();
    void ShowEngine();
    void Resize();

    friend class Site;
    void OnDocumentComplete();
    void OnNavigateError(bool topLevel);
    void OnBeforeNavigate(bool topLevel, const std::wstring &address);
    void OpenInPane(const std::wstring &address);

    HWND m_window = nullptr;
    HWND m_fallback = nullptr;
    HFONT m_font = nullptr; // the window's font, for the fallback control
    Site *m_site = nullptr; // the container the engine talks to; holds the engine
    std::function<void()> m_documentComplete;
    std::wstring m_homePage;
    std::wstring m_pendingAddress; // a new window's address, opened in the pane after the event
    bool m_loadFailed = false; // the last top-level navigation failed (the engine's error page)
    bool m_completedSinceNavigate = false;
};

} // namespace tresvane::winapp
