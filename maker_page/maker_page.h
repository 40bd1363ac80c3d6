#pragma once

// The maker's page pane: the page it loads, the fallback fragment it shows when that page lacks
// the maker's marker, and the writing of a document's body. The browser view itself is
// MakerPageView (maker_page_view.h).

#include "maker_page/js_literal.h"
#include "maker_page/maker_core.h"
#include "maker_page/maker_settings.h"
#include "platform/narrow_string.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <functional>
#include <string>
#include <string_view>

class QWebEngineView;

namespace tresvane::maker {

// Prepares the process for the browser engine; call it in main() before the QApplication is
// made. The engine's sandbox cannot run for the superuser, so when the process runs as root
// (as CI does) it adds --no-sandbox to the engine's switches (QTWEBENGINE_CHROMIUM_FLAGS, after
// those already there), and unless the user's switches set the engine's log it keeps the engine's
// log to fatal errors (--log-level=3). Also asks Qt to share
// OpenGL contexts, which the engine needs set before the application object exists.
void PrepareEngineEnvironment();

// The address of the maker's page: http://<kHost>/pro/htm.htm.
QUrl PageAddress();

// The address of the maker's home page (kHomePage).
QUrl HomePageAddress();

// The fallback fragment (maker_core.h) linking to `homePage`, fully encoded.
platform::NarrowString FallbackFragment(const QUrl &homePage = HomePageAddress());

// A script for the engine's application world, where the page's own scripts cannot change what
// the DOM functions used here do. It answers { kind: 'nothtml' } when the top-level document is
// not an HTML document, { kind: 'nobody' } when it has no body, { kind: 'error', message } when
// a step throws, and otherwise runs `action`, script text that sees the body as `body` and
// returns the answer.
QString BodyScript(const QString &action);

// What SetBodyHtml did with the current document.
enum class BodyWrite {
    Written, // the body's content is now the given HTML
    NoBody, // the document has no body: nothing was changed
    NotHtml, // the document is not an HTML document (an SVG or XML document): nothing changed
    Failed, // the engine refused the write or the page did not answer; see the message
};

using BodyWriteDone = std::function<void(BodyWrite result, const QString &message)>;

// Replaces the content of the body of `browser`'s current top-level document with `narrowHtml`
// (GBK, converted to Unicode here), without a new navigation. The text reaches the page as a
// string literal, never as script code. A frameset in place of the body is replaced by a body
// holding the HTML. The write runs asynchronously in the engine; `done`, when given, is called
// once with its result (not called when `browser` is destroyed first).
void SetBodyHtml(QWebEngineView *browser, platform::NarrowView narrowHtml, BodyWriteDone done = {});

} // namespace tresvane::maker
