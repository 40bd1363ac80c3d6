#pragma once

// The browser pane of the main window: shows the maker's page and, when a loaded page lacks the
// maker's marker, puts the fallback fragment in its body.

#include "maker_page/maker_core.h"
#include "maker_page/maker_page.h"

#include <QUrl>
#include <QWebEngineView>

class QMenu;
#include <exception>
#include <functional>

namespace tresvane::maker {

class MakerPageView : public QWebEngineView
{
    Q_OBJECT

public:
    // How one marker check ended (maker_core.h).
    using CheckOutcome = maker::CheckOutcome;

    // Receives the errors of checks that fail after CheckPageMarker() has returned (the engine
    // answers asynchronously). Without one, errors are written to the Qt warning log.
    using ErrorReport = std::function<void(const std::exception &error)>;

    // `homePage` is the address the fallback fragment links to. Links and scripts that ask for
    // a new window open their address in the pane itself.
    explicit MakerPageView(QWidget *parent = nullptr, const QUrl &homePage = HomePageAddress());

    void SetErrorReport(ErrorReport report);

    // The document the fallback fragment is shown in after a failed load.
    static QUrl BlankDocument();

    // Starts loading `url` in the pane and returns at once. Throws std::invalid_argument when
    // `url` is not a valid absolute address, which the engine could not start loading.
    void Navigate(const QUrl &url = PageAddress());

    // True while a navigation or one of its downloads is still in progress.
    bool Busy() const;

    // The marker check, run for a completed load: does nothing while Busy(); otherwise reads the
    // top-level document's body (its outerHTML; neither the head nor a frame's document), turns
    // it into narrow GBK text and looks for the page marker; when it is missing, the body's
    // content is replaced by the fallback fragment. When the load had failed (the pane shows the
    // engine's error page), a blank document is loaded instead, and the check of that load puts
    // the fragment into it, with the document's default styles. Finishes asynchronously with
    // checkFinished(); errors on the way go to the error report.
    void CheckPageMarker();

    // Takes out of `menu` the page's actions that make no sense for a fixed page in a small pane
    // (save the page, view its source, inspect it, open or download elsewhere, media controls),
    // keeping moving back and forth, reloading, copying and selecting; separators left at an end
    // or doubled go too.
    void TrimContextMenu(QMenu *menu) const;

signals:
    // A load of the pane has completed (successfully or with the engine's error page).
    void DocumentComplete();
    // A CheckPageMarker() call has finished.
    void CheckFinished(tresvane::maker::MakerPageView::CheckOutcome outcome);

protected:
    // Shows the page's standard context menu, trimmed.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void Finish(CheckOutcome outcome);
    void Report(const std::exception &error);
    void OnBodyRead(quint64 load, const QVariant &result);

    QUrl m_homePage;
    ErrorReport m_errorReport;
    quint64 m_loadsStarted = 0;
    bool m_loadFailed = false; // the last load that finished had failed
};

} // namespace tresvane::maker

Q_DECLARE_METATYPE(tresvane::maker::CheckOutcome)
