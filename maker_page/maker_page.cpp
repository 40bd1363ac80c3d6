// The maker's page pane on Qt: the page it loads, the fallback fragment, and the writing of a
// document's body.

#include "maker_page/maker_page.h"

#include "platform/codepage.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <unistd.h>

namespace tresvane::maker {

void PrepareEngineEnvironment()
{
    // The user's own switches stay, and come first.
    QByteArray switches = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QList<QByteArray> given = switches.split(' ');
    const auto names = [&given](const QByteArray &name) {
        return std::any_of(given.begin(), given.end(), [&name](const QByteArray &s) {
            return s == name || s.startsWith(name + '=');
        });
    };
    // Only the engine's fatal errors on the terminal (the GPU process's passing complaints are
    // none of the user's business) unless the user asks for its log.
    if (!names("--log-level") && !names("--enable-logging"))
        switches.append(" --log-level=3");
    // Through the engine's switches rather than QTWEBENGINE_DISABLE_SANDBOX, which has the
    // engine say so on the terminal at every start.
    if (::geteuid() == 0 && !names("--no-sandbox"))
        switches.append(" --no-sandbox");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", switches.trimmed());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QUrl PageAddress()
{
    return QUrl(QString::fromStdString(PageAddressText()));
}

QUrl HomePageAddress()
{
    return QUrl(QString::fromStdString(HomePageAddressText()));
}

platform::NarrowString FallbackFragment(const QUrl &homePage)
{
    return FallbackFragment(homePage.toString(QUrl::FullyEncoded).toStdString());
}

// The action is inserted once and not scanned again, so a %1 inside HTML that it already carries
// stays as text. A further arg() on the returned script would replace it.
QString BodyScript(const QString &action)
{
    return QStringLiteral(R"JS((function () {
  try {
    var root = document.documentElement;
    if (root && !(root instanceof HTMLElement))
      return { kind: 'nothtml' };
    var body = document.body;
    if (!body)
      return { kind: 'nobody' };
    %1
  } catch (e) {
    return { kind: 'error', message: String(e) };
  }
})())JS")
            .arg(action);
}

void SetBodyHtml(QWebEngineView *browser, platform::NarrowView narrowHtml, BodyWriteDone done)
{
    const QString html = QString::fromStdString(platform::FromAnsi(narrowHtml));
    // A frameset stands where the body would be: a new body takes its place.
    const QString script = BodyScript(QStringLiteral(R"JS(if (body.localName === 'frameset') {
      var fresh = document.createElement('body');
      body.replaceWith(fresh);
      body = fresh;
    }
    body.innerHTML = %1;
    return { kind: 'written' };)JS")
                                              .arg(JsStringLiteral(html)));
    // The answer can arrive after the view is gone, and done may hold a raw pointer to it, as
    // MakerPageView's callback does, so the guard is tested before done is called.
    QPointer<QWebEngineView> guard(browser);
    browser->page()->runJavaScript(
            script, QWebEngineScript::ApplicationWorld,
            [guard, done = std::move(done)](const QVariant &result) {
                if (!guard || !done)
                    return;
                // A result that is not a map converts to an empty one; kind is then empty and the
                // last branch reports Failed.
                const QVariantMap answer = result.toMap();
                const QString kind = answer.value(QStringLiteral("kind")).toString();
                if (kind == QLatin1String("written"))
                    done(BodyWrite::Written, {});
                else if (kind == QLatin1String("nobody"))
                    done(BodyWrite::NoBody, {});
                else if (kind == QLatin1String("nothtml"))
                    done(BodyWrite::NotHtml, QStringLiteral("Interface not supported"));
                else if (kind == QLatin1String("error"))
                    done(BodyWrite::Failed, answer.value(QStringLiteral("message")).toString());
                else
                    done(BodyWrite::Failed,
                         QStringLiteral("The page did not answer the request to change it"));
            });
}

} // namespace tresvane::maker
