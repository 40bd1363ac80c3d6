#pragma once

// The maker's page pane on Windows (WebBrowser1, in Panel4): the system's WebBrowser control
// hosted in place, which loads the maker's page; when the page lacks the maker's marker, the
// body of the shown document gets the fallback fragment. When the control cannot be made, or
// loads nothing at all, the same fragment stands in a plain link control instead.

#include "app_win/maker_document.h"
#include "app_win/maker_menu.h"
#include "app_win/maker_services.h"
#include "app_win/maker_text.h"
#include "app_win/owned_window.h"

#include <functional>
#include <string>
#include <windows.h>

namespace tresvane::winapp {

class MakerPane final : public OwnedWindow
{
public:
    // Makes the pane as a child of `parent` (with the control id `id`) and the browser engine in
    // it; without an engine the fallback control is shown at once.
    MakerPane(HWND parent, int id);
    ~MakerPane() override;
    MakerPane(const MakerPane &) = delete;
    MakerPane &operator=(const MakerPane &) = delete;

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
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateEngine();
    void ShowFallbackControl();
    void ShowEngine();
    // The fallback control's link clicked or entered: its address opens in the system's browser.
    void OnFallbackNotify(const NMHDR &header);
    void Resize();

    friend class Site;
    void OnDocumentComplete();
    void OnNavigateError(bool topLevel);
    void OnBeforeNavigate(bool topLevel, const std::wstring &address);
    void OpenInPane(const std::wstring &address);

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
