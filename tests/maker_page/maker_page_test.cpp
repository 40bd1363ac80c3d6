/*
 * Drives MakerPageView against pages of a local server and tests what the marker check makes of
 * each load. The fixture connects DocumentComplete to CheckPageMarker; a test navigates, a
 * QSignalSpy collects CheckFinished, and NextCheck waits for the first outcome that settles the
 * page, after which Eval looks into the document. A spy records only signals sent after its
 * creation, so it is set up before the action it observes. The engine answers asynchronously, and
 * the waits use QTest::qWaitFor, which keeps the event loop and with it the server running.
 */
#include "local_http_server.h"
#include "maker_page/maker_page.h"
#include "maker_page/maker_page_view.h"
#include "platform/codepage.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tresvane::maker {
namespace {

using testing::LocalHttpServer;
using Outcome = MakerPageView::CheckOutcome;

// The upper limit of one wait in milliseconds. A wait ends as soon as its condition holds, so a
// high value costs time only on failure; it has to stay well above the 1500 ms delay of /slow.htm.
constexpr int kWaitMs = 20000;

// The engine's answer to `script`, run in `world` of the page's top-level document.
QVariant Eval(QWebEnginePage *page, const QString &script,
              quint32 world = QWebEngineScript::ApplicationWorld)
{
    bool done = false;
    QVariant value;
    // The application world shares the document with the page but not its script variables. Tests
    // that need the page's own globals pass MainWorld instead.
    page->runJavaScript(script, world, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWaitMs))
        throw std::runtime_error("the page did not answer: " + script.toStdString());
    return value;
}

QString BodyInnerHtml(QWebEnginePage *page)
{
    // Without a body the script gives null, which becomes an empty string here.
    return Eval(page, QStringLiteral("document.body ? document.body.innerHTML : null")).toString();
}

// The body the fallback fragment leaves after the engine has parsed it.
QString ParsedFallback(const QString &home)
{
    // Differs from the fragment's source because innerHTML writes the tree back out: attribute
    // values that were bare gain quotes, and the text is characters instead of GBK bytes. Both
    // places of %1 are filled by the one arg call.
    return QStringLiteral("<input type=\"hidden\" value=\"qlvtrzea\"> 林丰软件工作室 "
                          "<a href=\"%1\">%1</a><br> "
                          "林丰批量改名  林丰图片浏览 林丰剪贴板助手 林丰文本替换")
            .arg(home);
}

// Pages of the maker's site and of others, served to every test.
void ServeSite(LocalHttpServer &server)
{
    server.Serve("/marker.htm", "<html><head><title>Lindenfold</title></head>"
                                "<body><p>欢迎 qlvtrzea</p></body></html>");
    // Three near misses: all letters, only the first and only the last in upper case.
    server.Serve("/other-case.htm", "<html><body><p>QLVTRZEA Qlvtrzea qlvtrzeA</p></body></html>");
    server.Serve("/title-only.htm",
                 "<html><head><title>qlvtrzea</title></head><body><p>none</p></body></html>");
    server.Serve("/meta-only.htm", "<html><head><meta name=\"keywords\" content=\"qlvtrzea\">"
                                   "</head><body><p>none</p></body></html>");
    server.Serve("/frame-marker.htm", "<html><body><p>qlvtrzea</p></body></html>");
    server.Serve("/frame-plain.htm", "<html><body><p>frame done</p></body></html>");
    // The marker is in the framed document only, so a search that went into frames would wrongly
    // accept this page.
    server.Serve("/in-frame-only.htm",
                 "<html><body><p>top</p><iframe src=\"/frame-marker.htm\"></iframe></body></html>");
    server.Serve("/top-with-frame.htm", "<html><body><p>qlvtrzea</p>"
                                        "<iframe src=\"/frame-plain.htm\"></iframe></body></html>");
    // In a frameset page document.body is the frameset element, so there is something to search
    // and to replace although no body tag exists.
    server.Serve("/frameset.htm",
                 "<html><frameset cols=\"50%,50%\"><frame src=\"/frame-marker.htm\">"
                 "<frame src=\"/frame-marker.htm\"></frameset></html>");
    // GBK text: "林丰 qlvtrzea" carries the marker; in the second page the character 0x81 0x71
    // ends in the byte of "q", followed by the other seven letters: no marker.
    server.Serve(
            "/gbk-marker.htm",
            LocalHttpServer::Page {"<html><body><p>\xc1\xd6\xb7\xe1 qlvtrzea</p></body></html>",
                                   "text/html; charset=gbk"});
    server.Serve("/gbk-trail-byte.htm",
                 LocalHttpServer::Page {"<html><body><p>\x81qlvtrzea</p></body></html>",
                                        "text/html; charset=gbk"});
    // The body is left empty so that the engine puts its own error page in place of the answer.
    server.Serve("/missing.htm", LocalHttpServer::Page {QByteArray(), "text/html", 404, 0});
    server.Serve("/home.htm", "<html><body><p>home</p></body></html>");
    server.Serve("/new-window-link.htm",
                 "<html><body><p>qlvtrzea</p>"
                 "<a id=\"l\" href=\"/home.htm\" target=\"_blank\">home</a></body></html>");
    server.Serve("/slow-frame.htm",
                 "<html><body><p>qlvtrzea</p><iframe src=\"/slow.htm\"></iframe></body></html>");
    // The delay holds the outer page's load open long enough for a check to be made before it
    // ends.
    server.Serve("/slow.htm", LocalHttpServer::Page {"<html><body>frame done</body></html>",
                                                     "text/html", 200, 1500});
    // An XML document with a root element but no HTML body, for the case where the check cannot
    // work on the document.
    server.Serve("/drawing.svg",
                 LocalHttpServer::Page {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                                        "height=\"10\"><text>none</text></svg>",
                                        "image/svg+xml"});
}

class MakerPageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServeSite(m_server);
        // The second argument is the address the fallback links to. It lies on the test server, so
        // following that link stays on this machine.
        m_view = std::make_unique<MakerPageView>(nullptr, m_server.Url("/home.htm"));
        m_view->SetErrorReport(
                [this](const std::exception &e) { m_errors.emplace_back(e.what()); });
        // As the main window does: every completed load runs the check.
        QObject::connect(m_view.get(), &MakerPageView::DocumentComplete, m_view.get(),
                         &MakerPageView::CheckPageMarker);
        m_view->resize(431, 79);
        m_view->show();
    }

    QWebEnginePage *Page() const { return m_view->page(); }

    // Waits for a check recorded by `checks` that settled the page (neither skipped nor handing
    // over to a blank document), and returns how the first one ended.
    static bool Settles(Outcome outcome)
    {
        // Skipped comes from a check made while the view is busy, and BlankDocumentLoaded from a
        // failed load whose fallback is still to come; a test has to wait past both.
        return outcome != Outcome::Skipped && outcome != Outcome::BlankDocumentLoaded;
    }
    Outcome NextCheck(QSignalSpy &checks)
    {
        // Looks at all entries the spy holds, so an outcome that was recorded before the wait
        // began counts too.
        const auto counted = [&checks] {
            for (const QList<QVariant> &args : checks)
                if (Settles(args.at(0).value<Outcome>()))
                    return true;
            return false;
        };
        if (!QTest::qWaitFor(counted, kWaitMs))
            throw std::runtime_error("no marker check finished");
        for (const QList<QVariant> &args : checks)
            if (Settles(args.at(0).value<Outcome>()))
                return args.at(0).value<Outcome>();
        // The wait above succeeded, so the loop has already returned a settled outcome.
        return Outcome::Skipped;
    }

    // Loads `url` in the pane and waits for the check of that load.
    Outcome LoadAndCheck(const QUrl &url)
    {
        QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
        m_view->Navigate(url);
        return NextCheck(checks);
    }

    // Declared before the view and so destroyed after it: the server outlives the page that loads
    // from it.
    LocalHttpServer m_server;
    std::unique_ptr<MakerPageView> m_view;
    // The messages handed to the error report, in order. Showing the fallback is not an error and
    // leaves this empty.
    std::vector<std::string> m_errors;
};

// --- The fallback fragment (the marker search is tested with the core) ---------------------------

TEST(FallbackFragment, IsTheGbkTextOfTheFragment)
{
    const std::string expected = "<input type=hidden value=qlvtrzea> "
                                 "\xc1\xd6\xb7\xe1\xc8\xed\xbc\xfe\xb9\xa4\xd7\xf7\xca\xd2"
                                 " <a href=\"http://www.lindenfold.example/\">"
                                 "http://www.lindenfold.example/</a><br> "
                                 "\xc1\xd6\xb7\xe1\xc5\xfa\xc1\xbf\xb8\xc4\xc3\xfb"
                                 "  "
                                 "\xc1\xd6\xb7\xe1\xcd\xbc\xc6\xac\xe4\xaf\xc0\xc0"
                                 " "
                                 "\xc1\xd6\xb7\xe1\xbc\xf4\xcc\xf9\xb0\xe5\xd6\xfa\xca\xd6"
                                 " "
                                 "\xc1\xd6\xb7\xe1\xce\xc4\xb1\xbe\xcc\xe6\xbb\xbb";
    // The address goes in as a QUrl and has to come out unchanged, closing slash included, both as
    // the link target and as its text.
    EXPECT_EQ(FallbackFragment(QUrl("http://www.lindenfold.example/")).Bytes(), expected);
}

TEST(FallbackFragment, LinksToTheGivenHomePageAndCarriesTheMarker)
{
    const platform::NarrowString narrow = FallbackFragment(QUrl("http://127.0.0.1:8080/start.htm"));
    EXPECT_TRUE(ContainsMarker(narrow));
    const std::string &fragment = narrow.Bytes();
    EXPECT_NE(fragment.find("<a href=\"http://127.0.0.1:8080/start.htm\">"
                            "http://127.0.0.1:8080/start.htm</a>"),
              std::string::npos);
    // The fragment has to be a single line with plain blanks only.
    EXPECT_EQ(fragment.find_first_of("\r\n\t"), std::string::npos);
}

// --- The check on loaded pages
// ---------------------------------------------------------------------

struct PageCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    const char *path;
    Outcome outcome;
    bool failedLoad = false; // the engine shows its error page: the fallback comes in a blank page
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

// MakerPageViewTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PageCheckTest : public MakerPageViewTest, public ::testing::WithParamInterface<PageCase>
{
};

TEST_P(PageCheckTest, KeepsPagesWithTheMarkerAndReplacesTheOthers)
{
    const PageCase &c = GetParam();
    // An ASSERT, because the comparisons below mean nothing if the check ended differently.
    ASSERT_EQ(LoadAndCheck(m_server.Url(c.path)), c.outcome);
    EXPECT_TRUE(m_errors.empty());
    // Writing the fragment into a loaded page keeps that page's address. Only a failed load moves
    // the view to the blank document.
    EXPECT_EQ(m_view->url(), c.failedLoad ? MakerPageView::BlankDocument() : m_server.Url(c.path));
    const QString body = BodyInnerHtml(Page());
    if (c.outcome == Outcome::FallbackShown)
        EXPECT_EQ(body, ParsedFallback(m_server.Url("/home.htm").toString()));
    else
        EXPECT_FALSE(body.contains(QStringLiteral("type=\"hidden\""))) << body.toStdString();
}

// Only the body of the top-level document counts: a marker in the title, a meta tag or a frame
// does not save the page, and a frame without one does not condemn it. The last argument names the
// tests, for example Pages/PageCheckTest.KeepsPagesWithTheMarkerAndReplacesTheOthers/MarkerInBody.
INSTANTIATE_TEST_SUITE_P(
        Pages, PageCheckTest,
        ::testing::Values(
                PageCase {"MarkerInBody", "/marker.htm", Outcome::MarkerFound},
                PageCase {"MarkerInGbkPage", "/gbk-marker.htm", Outcome::MarkerFound},
                PageCase {"MarkerInOtherCase", "/other-case.htm", Outcome::FallbackShown},
                PageCase {"MarkerInTitleOnly", "/title-only.htm", Outcome::FallbackShown},
                PageCase {"MarkerInMetaOnly", "/meta-only.htm", Outcome::FallbackShown},
                PageCase {"MarkerInFrameOnly", "/in-frame-only.htm", Outcome::FallbackShown},
                PageCase {"MarkerInTopButNotFrame", "/top-with-frame.htm", Outcome::MarkerFound},
                PageCase {"FramesetWithMarkedFrames", "/frameset.htm", Outcome::FallbackShown},
                PageCase {"MarkerBytesAcrossCharacters", "/gbk-trail-byte.htm",
                          Outcome::FallbackShown},
                PageCase {"NotFoundErrorPage", "/missing.htm", Outcome::FallbackShown, true}),
        [](const ::testing::TestParamInfo<PageCase> &row) { return row.param.name; });

TEST_F(MakerPageViewTest, UnreachableHostShowsTheFallbackInAPlainBlankDocument)
{
    const QUrl address = testing::UnreachableUrl("/pro/htm.htm");
    QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
    m_view->Navigate(address);
    ASSERT_EQ(NextCheck(checks), Outcome::FallbackShown);
    EXPECT_TRUE(m_errors.empty());
    // The error page's check handed over to a blank document; its own check put the fragment in.
    std::vector<Outcome> outcomes;
    // Skipped checks do nothing to the page, so they are left out and the order of the others can
    // be compared exactly.
    for (const QList<QVariant> &args : checks)
        if (args.at(0).value<Outcome>() != Outcome::Skipped)
            outcomes.push_back(args.at(0).value<Outcome>());
    EXPECT_EQ(outcomes,
              (std::vector<Outcome> {Outcome::BlankDocumentLoaded, Outcome::FallbackShown}));
    EXPECT_EQ(m_view->url(), MakerPageView::BlankDocument());
    EXPECT_EQ(BodyInnerHtml(Page()), ParsedFallback(m_server.Url("/home.htm").toString()));

    // Nothing styles the fragment: no style sheet, the default text colour, a link that looks
    // like one.
    EXPECT_EQ(Eval(Page(),
                   "document.styleSheets.length + document.querySelectorAll('[style]').length")
                      .toInt(),
              0);
    // Computed values are compared because they show what the user would see whatever the source
    // of a style; these are the engine's defaults for text and unvisited links.
    EXPECT_EQ(Eval(Page(), "getComputedStyle(document.body).color").toString(),
              QStringLiteral("rgb(0, 0, 0)"));
    EXPECT_EQ(Eval(Page(), "getComputedStyle(document.querySelector('a')).textDecorationLine")
                      .toString(),
              QStringLiteral("underline"));
    EXPECT_EQ(Eval(Page(), "getComputedStyle(document.querySelector('a')).color").toString(),
              QStringLiteral("rgb(0, 0, 238)"));

    // A later completion of the blank document finds the marker and changes nothing.
    QSignalSpy again(m_view.get(), &MakerPageView::CheckFinished);
    // Sending the signal by hand runs the check again without a new load, so the document stays
    // the one just examined.
    emit m_view->DocumentComplete();
    EXPECT_EQ(NextCheck(again), Outcome::MarkerFound);
}

TEST_F(MakerPageViewTest, FramesAreCheckedOnceLoadingHasEnded)
{
    // While the frame is still on its way the view is busy and a check does nothing.
    std::vector<Outcome> whileLoading;
    bool busyWhileLoading = false;
    // The server sends RequestReceived before it starts the page's delay. The lambda therefore
    // runs while the answer to /slow.htm is still held back and the outer page cannot have
    // finished loading.
    const auto probe = QObject::connect(
            &m_server, &LocalHttpServer::RequestReceived, m_view.get(), [&](const QString &path) {
                if (path != QLatin1String("/slow.htm"))
                    return;
                busyWhileLoading = m_view->Busy();
                // A spy of its own, read right after the call: a skipped check has to report
                // before CheckPageMarker returns.
                QSignalSpy early(m_view.get(), &MakerPageView::CheckFinished);
                m_view->CheckPageMarker();
                for (const QList<QVariant> &args : early)
                    whileLoading.push_back(args.at(0).value<Outcome>());
            });
    // This spy also records the skipped check made by the probe; NextCheck passes over it and
    // waits for the real one.
    QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
    m_view->Navigate(m_server.Url("/slow-frame.htm"));
    const Outcome outcome = NextCheck(checks);
    // Done before the ASSERT, which may leave the test while the server could still call a lambda
    // that refers to its local variables.
    QObject::disconnect(probe);
    ASSERT_EQ(outcome, Outcome::MarkerFound);

    EXPECT_TRUE(busyWhileLoading);
    EXPECT_EQ(whileLoading, std::vector<Outcome> {Outcome::Skipped});
    // Shows that the check waited for the frame: its delayed answer had been sent by the time the
    // outcome arrived.
    EXPECT_TRUE(m_server.Answered().contains(QStringLiteral("/slow.htm")));
    EXPECT_FALSE(m_view->Busy());
    EXPECT_EQ(Eval(Page(), "document.querySelector('iframe').contentDocument.body.textContent")
                      .toString(),
              QStringLiteral("frame done"));
    // One load with a frame must give one real check, not one for each document; the skipped one
    // from the probe is not counted.
    const auto completed = std::count_if(checks.cbegin(), checks.cend(), [](const auto &args) {
        return args.at(0).template value<Outcome>() != Outcome::Skipped;
    });
    EXPECT_EQ(completed, 1);
}

TEST_F(MakerPageViewTest, AFurtherCompletionOfTheFallbackChangesNothing)
{
    // This page loads normally, so the fragment is written into the page itself and not into a
    // blank document.
    ASSERT_EQ(LoadAndCheck(m_server.Url("/title-only.htm")), Outcome::FallbackShown);
    // The whole document is kept as text, head included, so that a second write anywhere in it
    // would show.
    const QString shown = Eval(Page(), "document.documentElement.outerHTML").toString();

    QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
    emit m_view->DocumentComplete();
    // The fragment carries the marker in its hidden input, which is what stops the check from
    // replacing it again and again.
    EXPECT_EQ(NextCheck(checks), Outcome::MarkerFound);
    EXPECT_EQ(Eval(Page(), "document.documentElement.outerHTML").toString(), shown);
}

TEST_F(MakerPageViewTest, FollowingTheFallbackLinkChecksTheHomePage)
{
    ASSERT_EQ(LoadAndCheck(testing::UnreachableUrl("/pro/htm.htm")), Outcome::FallbackShown);

    QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
    // The click lets the engine navigate by itself, without a call to Navigate, and the new page
    // must still be checked.
    Eval(Page(), "document.querySelector('a').click()", QWebEngineScript::MainWorld);
    // The home page has no marker either, so it is replaced in turn. It did load, however, and
    // therefore keeps its own address below.
    ASSERT_EQ(NextCheck(checks), Outcome::FallbackShown);
    EXPECT_EQ(m_view->url(), m_server.Url("/home.htm"));
    EXPECT_EQ(BodyInnerHtml(Page()), ParsedFallback(m_server.Url("/home.htm").toString()));
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(MakerPageViewTest, NewWindowLinksOpenInThePane)
{
    ASSERT_EQ(LoadAndCheck(m_server.Url("/new-window-link.htm")), Outcome::MarkerFound);

    QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
    // The link has target="_blank". The outcome is awaited on the same view, so the test passes
    // only if the new page opens there and not in another window.
    Eval(Page(), "document.getElementById('l').click()", QWebEngineScript::MainWorld);
    ASSERT_EQ(NextCheck(checks), Outcome::FallbackShown);
    EXPECT_EQ(m_view->url(), m_server.Url("/home.htm"));
}

TEST_F(MakerPageViewTest, NonHtmlDocumentIsReportedAndKept)
{
    // Failed settles the page as well, so NextCheck returns it instead of running into its time
    // limit.
    ASSERT_EQ(LoadAndCheck(m_server.Url("/drawing.svg")), Outcome::Failed);
    EXPECT_EQ(m_errors, std::vector<std::string> {"Interface not supported"});
    // The root element is still svg, so the failed check has put nothing in the document's place.
    EXPECT_EQ(Eval(Page(), "document.documentElement.localName").toString(), "svg");
}

TEST_F(MakerPageViewTest, DocumentWithoutBodyIsLeftAloneSilently)
{
    ASSERT_EQ(LoadAndCheck(m_server.Url("/other-case.htm")), Outcome::FallbackShown);
    // The closing "true" gives the script a plain result instead of the removed node. No load
    // takes place, so the check has to be started by hand below.
    Eval(Page(), "document.documentElement.removeChild(document.body); true",
         QWebEngineScript::MainWorld);
    const QString before = Eval(Page(), "document.documentElement.outerHTML").toString();

    QSignalSpy checks(m_view.get(), &MakerPageView::CheckFinished);
    emit m_view->DocumentComplete();
    EXPECT_EQ(NextCheck(checks), Outcome::NoBody);

    bool written = false;
    // Starts as a value the test does not expect, so the comparison passes only if the callback
    // has set it.
    BodyWrite result = BodyWrite::Failed;
    // The direct write has to come to the same end as the check: it reports the absent body
    // through its callback and creates none.
    SetBodyHtml(m_view.get(), platform::NarrowView::Ascii("<p>x</p>"),
                [&](BodyWrite r, const QString &) {
                    result = r;
                    written = true;
                });
    ASSERT_TRUE(QTest::qWaitFor([&] { return written; }, kWaitMs));
    EXPECT_EQ(result, BodyWrite::NoBody);
    EXPECT_EQ(Eval(Page(), "document.documentElement.outerHTML").toString(), before);
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(MakerPageViewTest, NavigateRefusesAnInvalidAddress)
{
    // QUrl regards a relative path as valid, so the refusal cannot rest on isValid alone. The
    // empty address below is the plainly invalid case.
    EXPECT_THROW(m_view->Navigate(QUrl("relative/page.htm")), std::invalid_argument);
    EXPECT_THROW(m_view->Navigate(QUrl()), std::invalid_argument);
}

// --- Writing the body
// ------------------------------------------------------------------------------

TEST_F(MakerPageViewTest, SetBodyHtmlPassesTheTextAsDataWithoutNavigating)
{
    ASSERT_EQ(LoadAndCheck(m_server.Url("/marker.htm")), Outcome::MarkerFound);
    // Mixes quotes, backslashes and line ends with three attempts to break out of a script: by a
    // script tag, out of a double-quoted string and out of a single-quoted one. Each would set
    // window.injected to its own number.
    const QString payload = QStringLiteral("He said \"hi\" & 'bye' \\ \\\" \\n </script>"
                                           "<script>window.injected = 1</script>\n"
                                           "\"); window.injected = 2; (\"\n"
                                           "'); window.injected = 3; ('\r\n"
                                           "中文 end");
    // Inside a textarea tags are plain text, so the whole payload can be read back as one value.
    // ToAnsi takes it through the narrow encoding first, which the Chinese characters have to
    // survive.
    const platform::NarrowString html
            = platform::ToAnsi(("<textarea id=\"t\">" + payload + "</textarea>").toStdString());

    QSignalSpy loads(m_view.get(), &QWebEngineView::loadStarted);
    bool written = false;
    BodyWrite result = BodyWrite::Failed;
    SetBodyHtml(m_view.get(), html, [&](BodyWrite r, const QString &) {
        result = r;
        written = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return written; }, kWaitMs));
    EXPECT_EQ(result, BodyWrite::Written);

    // A textarea's value has its line ends normalised to a single line feed, so the one CR LF pair
    // in the payload reads back shorter.
    QString expected = payload;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(Eval(Page(), "document.getElementById('t').value", QWebEngineScript::MainWorld)
                      .toString()
                      .toStdString(),
              expected.toStdString());
    // A single child means that nothing in the payload closed the textarea early and became an
    // element of its own.
    EXPECT_EQ(Eval(Page(), "document.body.children.length").toInt(), 1);
    // Looked up in both worlds, since a variable set in one cannot be seen from the other.
    EXPECT_EQ(Eval(Page(), "typeof window.injected").toString(), "undefined");
    EXPECT_EQ(Eval(Page(), "typeof window.injected", QWebEngineScript::MainWorld).toString(),
              "undefined");
    // The text went in by script: no load was started, and the page keeps its address.
    EXPECT_EQ(loads.count(), 0);
    EXPECT_EQ(m_view->url(), m_server.Url("/marker.htm"));
}

TEST_F(MakerPageViewTest, ScriptStringLiteralsReadBackUnchanged)
{
    ASSERT_EQ(LoadAndCheck(m_server.Url("/marker.htm")), Outcome::MarkerFound);
    const QStringList texts = {
            QString(),
            QStringLiteral("plain"),
            QStringLiteral("\"double\" 'single' `back`"),
            QStringLiteral("\\ \\\\ \\u0041 \\n"),
            QStringLiteral("</script><!-- -->"),
            QStringLiteral("line\nfeed\rreturn\ttab\bback\fform\v"),
            QString(QChar(0)) + QStringLiteral("nul") + QChar(0x1f) + QChar(0x7f),
            QStringLiteral("\u2028\u2029 separators"),
            QStringLiteral("中文 \U0001F600 ${x} %1"),
    };
    for (const QString &text : texts) {
        const QString literal = JsStringLiteral(text);
        // A raw line feed would end the literal, and a raw "<" could begin a closing script tag.
        EXPECT_FALSE(literal.contains(QLatin1Char('\n')) || literal.contains(QLatin1Char('<')))
                << literal.toStdString();
        // The literal is run as a complete script, so its result is the string as the engine
        // itself understands it.
        EXPECT_EQ(Eval(Page(), literal).toString(), text) << literal.toStdString();
    }
}

} // namespace
} // namespace tresvane::maker
