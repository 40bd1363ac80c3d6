// The browser view of the maker's page pane (Qt WebEngine): loading the page and putting the
// fallback in a page without the marker.

#include "maker_page/maker_page_view.h"

#include "platform/codepage.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QVariantMap>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtDebug>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace tresvane::maker {

// Loads pages and checks them for the marker in asynchronous steps. The end of a load records
// whether it failed and emits DocumentComplete; CheckPageMarker, to be called once loading has
// ended, asks the engine for the body, and OnBodyRead decides from the answer whether to keep the
// page, load a blank document or write the fallback fragment. Outcomes leave through Finish,
// errors through Report just before it. The context menu is handled apart from this, cut down to a
// fixed set of page actions.
MakerPageView::MakerPageView(QWidget *parent, const QUrl &homePage)
    : QWebEngineView(parent)
    , m_homePage(homePage)
{
    connect(page(), &QWebEnginePage::loadStarted, this, [this] { ++m_loadsStarted; });
    connect(page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loadFailed = !ok;
        emit DocumentComplete();
    });
    // A link or script asking for a new window opens its address in the pane.
    connect(page(), &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { load(request.requestedUrl()); });
}

void MakerPageView::SetErrorReport(ErrorReport report)
{
    m_errorReport = std::move(report);
}

void MakerPageView::Navigate(const QUrl &url)
{
    // An address without a scheme, such as pro/htm.htm, is valid but relative, so it needs the
    // second test; throwing before the load leaves the current page in place.
    if (!url.isValid() || url.isRelative())
        throw std::invalid_argument("Invalid address: " + url.toString().toStdString());
    load(url);
}

bool MakerPageView::Busy() const
{
    return page()->isLoading();
}

void MakerPageView::CheckPageMarker()
{
    if (Busy()) {
        Finish(CheckOutcome::Skipped);
        return;
    }
    // The answer arrives later, when the view may already be destroyed; the pointer is null by
    // then and the answer is dropped.
    QPointer<MakerPageView> self(this);
    // Busy alone would miss a load that both began and ended before the answer came; the changed
    // count still shows it.
    const quint64 load = m_loadsStarted;
    // The top-level document's body, never a frame's.
    page()->runJavaScript(
            BodyScript(QStringLiteral("return { kind: 'body', html: body.outerHTML };")),
            QWebEngineScript::ApplicationWorld, [self, load](const QVariant &result) {
                if (self)
                    self->OnBodyRead(load, result);
            });
}

void MakerPageView::OnBodyRead(quint64 load, const QVariant &result)
{
    // A load that began after the check started has its own check to come.
    if (load != m_loadsStarted || Busy()) {
        Finish(CheckOutcome::Skipped);
        return;
    }
    const QVariantMap answer = result.toMap();
    const QString kind = answer.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("nobody")) {
        Finish(CheckOutcome::NoBody);
        return;
    }
    // An answer that is no map, such as an empty result, leaves the kind empty and ends here with
    // the last message.
    if (kind != QLatin1String("body")) {
        const std::string message
                = kind == QLatin1String("nothtml") ? std::string("Interface not supported")
                  : kind == QLatin1String("error")
                          ? answer.value(QStringLiteral("message")).toString().toStdString()
                          : std::string("The page did not answer the request to read it");
        Report(std::runtime_error(message));
        Finish(CheckOutcome::Failed);
        return;
    }

    // The search needs code page text, because ContainsMarker steps over double-byte characters.
    const platform::NarrowString narrow
            = platform::ToAnsi(answer.value(QStringLiteral("html")).toString().toStdString());
    switch (MarkerCheckStep(ContainsMarker(narrow), m_loadFailed)) {
    case CheckOutcome::MarkerFound:
        Finish(CheckOutcome::MarkerFound);
        return;
    case CheckOutcome::BlankDocumentLoaded:
        // The parameter named load hides the member function, hence the qualified call. Once the
        // blank document has loaded, m_loadFailed is false again, so its own check reaches the
        // fallback below instead of loading another blank one.
        QWebEngineView::load(BlankDocument());
        Finish(CheckOutcome::BlankDocumentLoaded);
        return;
    default: // the fallback fragment
        break;
    }
    // Capturing the bare this works because SetBodyHtml guards the view itself and does not call
    // back once it is gone.
    SetBodyHtml(this, FallbackFragment(m_homePage), [this](BodyWrite written, const QString &why) {
        switch (written) {
        case BodyWrite::Written:
            Finish(CheckOutcome::FallbackShown);
            return;
        case BodyWrite::NoBody:
            Finish(CheckOutcome::NoBody);
            return;
        case BodyWrite::NotHtml:
        case BodyWrite::Failed:
            Report(std::runtime_error(why.toStdString()));
            Finish(CheckOutcome::Failed);
            return;
        }
    });
}

void MakerPageView::TrimContextMenu(QMenu *menu) const
{
    static constexpr QWebEnginePage::WebAction kKept[] = {
            QWebEnginePage::Back,
            QWebEnginePage::Forward,
            QWebEnginePage::Reload,
            QWebEnginePage::Stop,
            QWebEnginePage::Cut,
            QWebEnginePage::Copy,
            QWebEnginePage::Paste,
            QWebEnginePage::Undo,
            QWebEnginePage::Redo,
            QWebEnginePage::SelectAll,
            QWebEnginePage::Unselect,
            QWebEnginePage::PasteAndMatchStyle,
            QWebEnginePage::OpenLinkInThisWindow,
            QWebEnginePage::CopyLinkToClipboard,
    };
    // Actions are matched by identity with the page's own action objects, so their texts and
    // translations play no part.
    const auto kept = [this](const QAction *action) {
        return std::any_of(std::begin(kKept), std::end(kKept), [&](QWebEnginePage::WebAction a) {
            return page()->action(a) == action;
        });
    };
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && !kept(action))
            menu->removeAction(action);
    }
    // Separators only between groups.
    bool previousWasSeparator = true;
    // Starting as if after a separator drops a leading one too: separator, Back, separator,
    // separator, Copy becomes Back, separator, Copy. The loop runs over a copy of the list, so
    // removing from the menu does not disturb it.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() && previousWasSeparator)
            menu->removeAction(action);
        else
            previousWasSeparator = action->isSeparator();
    }
    const QList<QAction *> left = menu->actions();
    if (!left.isEmpty() && left.last()->isSeparator())
        menu->removeAction(left.last());
}

void MakerPageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    TrimContextMenu(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A menu that is never shown never closes, so WA_DeleteOnClose would not free it.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

QUrl MakerPageView::BlankDocument()
{
    return QUrl(QStringLiteral("about:blank"));
}

void MakerPageView::Finish(CheckOutcome outcome)
{
    emit CheckFinished(outcome);
}

void MakerPageView::Report(const std::exception &error)
{
    if (!m_errorReport) {
        qWarning("Maker's page: %s", error.what());
        return;
    }
    // An exception from the owner's handler stops here, so the caller still goes on to Finish and
    // the check's outcome is emitted.
    try {
        m_errorReport(error);
    } catch (...) {
        qWarning("Maker's page: the error report failed on: %s", error.what());
    }
}

} // namespace tresvane::maker
