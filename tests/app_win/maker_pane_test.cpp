// The maker's page pane on Windows: the fallback control when the browser engine cannot be made
// or loads nothing, its text and link, the pane's place in Panel4, and the pieces of the marker
// check and the body's write that run without an engine.

#include "app_win/maker_pane.h"
#include "maker_page/maker_core.h"
#include "window_fixture.h"

#include <commctrl.h>
#include <mshtmcid.h>
#include <ole2.h>
#include <optional>
#include <stdexcept>

namespace tresvane::testing {
namespace {

using winapp::MakerPane;

// The window's thread hosts OLE objects, as the program's main does.
class OleEnvironment : public ::testing::Environment
{
public:
    // OleInitialize also succeeds, with S_FALSE, when the thread is already initialized. Every
    // successful call needs one OleUninitialize and a failed one must have none, so TearDown goes
    // by the stored result.
    void SetUp() override { m_initialized = SUCCEEDED(::OleInitialize(nullptr)); }
    void TearDown() override
    {
        if (m_initialized)
            ::OleUninitialize();
    }

private:
    bool m_initialized = false;
};
// Registered while static objects are initialized, so it is in place before the tests run. Google
// Test takes ownership of the environment and deletes it, so nothing may delete it here; the
// pointer exists only to make the call.
[[maybe_unused]] ::testing::Environment *const kOle
        = ::testing::AddGlobalTestEnvironment(new OleEnvironment);

// A loopback address, so the expected texts and links depend on no outside host.
constexpr wchar_t kHome[] = L"http://127.0.0.1:1/";

// What the fallback control shows: the maker's name, the home page as a link, and the products.
std::wstring ExpectedMarkup(const std::wstring &home)
{
    // The address appears twice, as the link's target and as its visible text. The newline stands
    // where the control's text starts its second line.
    return L"林丰软件工作室 <a href=\"" + home + L"\">" + home
           + L"</a>\n林丰批量改名 林丰图片浏览 林丰剪贴板助手 林丰文本替换";
}

class MakerPaneTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // A copy, not a reference: the lines below change the shared services in place, and
        // TearDown assigns this copy back over them.
        m_savedServices = winapp::CurrentPaneServices();
        winapp::PaneServices &services = winapp::CurrentPaneServices();
        services.homePage = platform::Utf8FromNative(kHome);
        // Records the address instead of opening a browser, so a test can check both the target
        // and the number of openings. The lambda holds this fixture's address and must not stay in
        // the services after the test.
        services.openInSystemBrowser
                = [this](const std::wstring &address) { m_opened.push_back(address); };
        // Runs after the home page and the browser callback are set, so whatever the base fixture
        // builds finds them already in place.
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        // The base fixture goes down first, while the services still hold this test's callback;
        // only then is that callback replaced.
        WindowTest::TearDown();
        winapp::CurrentPaneServices() = m_savedServices;
    }

    MakerPane &Pane() const { return m_window->WebBrowser1(); }

    // Handles the window's messages until `done` holds; false when it still does not after a
    // minute, which only a broken pane takes.
    template<typename Done> bool PumpUntil(Done done)
    {
        // The 64-bit tick count does not wrap in practice, so the plain comparison with the limit
        // below holds.
        const ULONGLONG limit = ::GetTickCount64() + 60000;
        while (!done()) {
            // Looked at only after `done` has failed, so a condition that already holds succeeds
            // without pumping a message, and one that comes true at the last moment still counts.
            if (::GetTickCount64() > limit)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            // The wait before this ends at new input or after 20 ms, so `done` is asked again even
            // when its state changes without a message arriving.
            m_window->PumpMessages();
        }
        return true;
    }

    // The address behind the fallback control's first link.
    static std::wstring LinkTarget(HWND link)
    {
        // The mask does two jobs: LIF_ITEMINDEX says that iLink picks the link, and LIF_URL asks
        // for its address. When the control has no such link the message returns zero and the
        // result is an empty string.
        LITEM item {};
        item.mask = LIF_ITEMINDEX | LIF_URL;
        item.iLink = 0;
        if (!::SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)))
            return {};
        return item.szUrl;
    }

    // Clicks the fallback control's link as the mouse does, at a point the control says the link
    // covers; false when no point of the control is on the link.
    static bool ClickLink(HWND link)
    {
        RECT area {};
        ::GetClientRect(link, &area);
        // Tries a grid of points two pixels apart in client coordinates. Link text is wider and
        // taller than that, so the grid cannot step over it, and the layout need not be known.
        for (int y = 0; y < area.bottom; y += 2) {
            for (int x = 0; x < area.right; x += 2) {
                LHITTESTINFO hit {};
                hit.pt = {x, y};
                // LM_HITTEST returns nonzero only for a point on a link; plain text and blank
                // space move the search on.
                if (!::SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))
                    continue;
                // Press and release go to the same client point, which makes them one click.
                // Returning right after it keeps the callers' count of opened addresses at one.
                const LPARAM at = MAKELPARAM(x, y);
                ::SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, at);
                ::SendMessageW(link, WM_LBUTTONUP, 0, at);
                return true;
            }
        }
        return false;
    }

    std::vector<std::wstring> m_opened;

private:
    winapp::PaneServices m_savedServices;
};

// The engine cannot be made: the fragment stands in a link control at once.
class MissingEngineTest : public MakerPaneTest
{
protected:
    void SetUp() override
    {
        // Fails the way COM does for a class that is not registered: a null object together with
        // an error code, so the pane has no engine to use or release.
        winapp::CurrentPaneServices().createBrowser = [](IOleObject **browser) {
            *browser = nullptr;
            return REGDB_E_CLASSNOTREG;
        };
        MakerPaneTest::SetUp();
    }
};

TEST_F(MissingEngineTest, ShowsTheFallbackWithAWorkingLink)
{
    EXPECT_FALSE(Pane().EngineShown());
    const HWND link = Pane().FallbackControl();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(::IsWindowVisible(link));
    wchar_t windowClass[32] = {};
    ::GetClassNameW(link, windowClass, 32);
    EXPECT_STREQ(windowClass, WC_LINK);
    EXPECT_EQ(LinkTarget(link), kHome);

    // The user sees the page's text, not its tags.
    wchar_t shown[512] = {};
    ::GetWindowTextW(link, shown, 512);
    const std::wstring text = shown;
    for (const wchar_t *part : {L"林丰软件工作室", L"http://127.0.0.1:1/", L"林丰批量改名",
                                L"林丰图片浏览", L"林丰剪贴板助手", L"林丰文本替换"}) {
        EXPECT_NE(text.find(part), std::wstring::npos) << part;
    }
    // The fragment begins with a hidden input whose value is the marker. Neither the tag nor the
    // value may reach the text a user reads.
    EXPECT_EQ(text.find(L"input"), std::wstring::npos);
    EXPECT_EQ(text.find(L"qlvtrzea"), std::wstring::npos);

    // A click on the link opens the home page in the system's browser.
    ASSERT_TRUE(ClickLink(link));
    // Comparing the whole vector also proves that one click opened the page just once.
    EXPECT_EQ(m_opened, std::vector<std::wstring> {kHome});

    // Without an engine the check has nothing to look at, and nothing was reported.
    EXPECT_EQ(Pane().CheckPageMarker(), winapp::CheckOutcome::Skipped);
    EXPECT_FALSE(Pane().Busy());
    EXPECT_TRUE(m_errors.empty());
}

TEST_F(MissingEngineTest, TabReachesTheLinkBetweenTheMarksAndTheDirectoryChooser)
{
    const HWND link = Pane().FallbackControl();
    ASSERT_NE(link, nullptr);
    ::SetFocus(Item(Control::EditSpace));
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), link);
    // Enter on the focused link opens it, as a click does.
    Press(VK_RETURN);
    // No mouse click happens in this test, so the single entry comes from Enter alone.
    EXPECT_EQ(m_opened, std::vector<std::wstring> {kHome});
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), Item(Control::DirectoryListBox1));
    // Shift stays down until SetKeys is called with an empty list; left held, it would modify
    // later key presses too.
    SetKeys({VK_SHIFT});
    Press(VK_TAB);
    SetKeys({});
    EXPECT_EQ(::GetFocus(), link);
}

TEST_F(MissingEngineTest, PaneFillsPanel4FlushWithItsRightEdgeAfterResizes)
{
    // The window first shrinks and then grows again, so a pane that follows its panel in one
    // direction only would fail.
    for (const SIZE size : {SIZE {1200, 700}, SIZE {700, 400}, SIZE {928, 612}}) {
        ::MoveWindow(m_window->Handle(), 0, 0, size.cx, size.cy, TRUE);
        // GetClientRect answers in the panel's own coordinates while GetWindowRect uses the
        // screen's. Mapping to a null window converts them; the count is 2 because a RECT is
        // passed as two corner points.
        RECT panel {};
        ::GetClientRect(Item(Control::Panel4), &panel);
        ::MapWindowPoints(Item(Control::Panel4), nullptr, reinterpret_cast<POINT *>(&panel), 2);
        RECT pane {};
        ::GetWindowRect(Pane().Handle(), &pane);
        EXPECT_TRUE(::EqualRect(&pane, &panel)) << size.cx;
        RECT link {};
        ::GetWindowRect(Pane().FallbackControl(), &link);
        // The link control need not fill the pane: it has to lie within the left and right edges
        // and have some width.
        EXPECT_GE(link.left, pane.left) << size.cx;
        EXPECT_LE(link.right, pane.right) << size.cx;
        EXPECT_GT(link.right - link.left, 0) << size.cx;
    }
}

// The engine as this system has it, loading a local address that answers nothing: either a
// document completes (an engine that can load: the fallback goes into its body) or none does,
// and the fallback control stands in after the load timeout (wine without its HTML engine).
TEST_F(MakerPaneTest, RealEngineEndsWithTheFallbackShown)
{
    // Set before Navigate, so that a load that never completes gives way to the fallback control
    // quickly.
    winapp::CurrentPaneServices().loadTimeoutMs = 100;
    int completed = 0;
    Pane().SetDocumentComplete([&] {
        // Each completed document is counted and checked. A check may itself load a blank
        // document, whose completion brings the next check.
        ++completed;
        Pane().CheckPageMarker();
    });
    Pane().Navigate("http://127.0.0.1:1/pro/htm.htm");
    ASSERT_TRUE(PumpUntil([&] { return Pane().FallbackControl() != nullptr || completed > 0; }));
    if (Pane().EngineShown()) {
        // One check is not enough: it may load the blank page, a later one writes the fallback,
        // and only the one after that finds the marker. Polling covers every stage, and Busy is
        // asked first because a busy document would be skipped.
        ASSERT_TRUE(PumpUntil([&] {
            return !Pane().Busy() && Pane().CheckPageMarker() == winapp::CheckOutcome::MarkerFound;
        }));
    } else {
        EXPECT_EQ(LinkTarget(Pane().FallbackControl()), kHome);
    }
    EXPECT_TRUE(m_errors.empty());
}

// A document as the marker check sees it: its body's HTML, which a write of the body's content
// replaces as the engine would.
class RecordedDocument final : public winapp::PageDocument
{
public:
    // No value stands for a document without a body, which is different from a body with empty
    // HTML.
    explicit RecordedDocument(std::optional<std::wstring> body)
        : m_body(std::move(body))
    { }

    bool Busy() override { return busy; }
    std::optional<std::wstring> BodyHtml() override
    {
        // Stands in for a document that does not offer the HTML interface: the error comes from
        // reading the body, before any marker could be searched.
        if (notHtml)
            throw std::runtime_error("Interface not supported");
        return m_body;
    }
    bool SetBodyHtml(const std::wstring &html) override
    {
        // Without a body nothing is recorded, so `written` lists only writes that took effect.
        if (!m_body)
            return false;
        written.push_back(html);
        // Later reads return the new content, which lets a second check see what the first one
        // wrote.
        m_body = L"<body>" + html + L"</body>";
        return true;
    }
    // Only records the address; the body stays as it was, so a test sees the request and not its
    // effect.
    void Navigate(const std::string &address) override { navigated.push_back(address); }

    bool busy = false;
    bool notHtml = false;
    std::vector<std::wstring> written;
    std::vector<std::string> navigated;

private:
    std::optional<std::wstring> m_body;
};

TEST(MarkerCheck, KeepsPagesWithTheMarkerAndWritesTheFallbackIntoTheOthers)
{
    using winapp::CheckOutcome;
    const std::wstring fallback = winapp::FallbackHtml(kHome);
    // Together the rows fix which condition wins. A busy document is skipped although it lacks the
    // marker, and the marker counts even on a failed load. Without it, a failed load leads to the
    // blank document, and a good load gets the fallback written into its body.
    const struct
    {
        const char *name;
        std::optional<std::wstring> body;
        bool busy;
        bool loadFailed;
        CheckOutcome outcome;
        std::vector<std::wstring> written;
        std::vector<std::string> navigated;
    } cases[] = {
            {"marker in the body",
             L"<body><p>欢迎 qlvtrzea</p></body>",
             false,
             false,
             CheckOutcome::MarkerFound,
             {},
             {}},
            {"marker in other case",
             L"<BODY><P>QLVTRZEA qlvtrzeA</P></BODY>",
             false,
             false,
             CheckOutcome::FallbackShown,
             {fallback},
             {}},
            {"no marker",
             L"<body>none</body>",
             false,
             false,
             CheckOutcome::FallbackShown,
             {fallback},
             {}},
            {"still loading", L"<body>none</body>", true, false, CheckOutcome::Skipped, {}, {}},
            {"no body", std::nullopt, false, false, CheckOutcome::NoBody, {}, {}},
            {"the engine's error page",
             L"<body>Cannot reach the page</body>",
             false,
             true,
             CheckOutcome::BlankDocumentLoaded,
             {},
             {"about:blank"}},
            {"the error page carrying the marker",
             L"<body>qlvtrzea</body>",
             false,
             true,
             CheckOutcome::MarkerFound,
             {},
             {}},
    };
    for (const auto &c : cases) {
        RecordedDocument document(c.body);
        document.busy = c.busy;
        EXPECT_EQ(winapp::RunMarkerCheck(document, c.loadFailed, kHome), c.outcome) << c.name;
        EXPECT_EQ(document.written, c.written) << c.name;
        EXPECT_EQ(document.navigated, c.navigated) << c.name;
    }
}

TEST(MarkerCheck, AFurtherCheckOfTheFallbackChangesNothing)
{
    RecordedDocument document(L"<body>none</body>");
    // The fallback carries the marker in its hidden input, so the first check turns the page into
    // one that passes the second. Without that marker every further check would write the body
    // again.
    ASSERT_EQ(winapp::RunMarkerCheck(document, false, kHome), winapp::CheckOutcome::FallbackShown);
    EXPECT_EQ(winapp::RunMarkerCheck(document, false, kHome), winapp::CheckOutcome::MarkerFound);
    EXPECT_EQ(document.written.size(), 1u);
}

TEST(MarkerCheck, ADocumentThatIsNotHtmlRaisesTheErrorAndIsKept)
{
    RecordedDocument document(L"<svg/>");
    document.notHtml = true;
    try {
        winapp::RunMarkerCheck(document, false, kHome);
        // Reached only when the check returns normally. ADD_FAILURE records the failure without
        // throwing, so the expectation after the handler still runs.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Interface not supported");
    }
    EXPECT_TRUE(document.written.empty());
}

TEST(MakerPaneText, LinkMarkupShowsThePageAsAUserSeesIt)
{
    for (const wchar_t *home : {static_cast<const wchar_t *>(kHome), L"http://h.test/a?b=1"})
        EXPECT_EQ(winapp::FallbackLinkMarkup(home), ExpectedMarkup(home)) << home;
}

TEST(MakerPaneText, MarkerIsSearchedInTheBodyThroughTheCodePage)
{
    // The search is case-sensitive. The Thai letter has no place in the code page, and the row
    // shows that its replacement does not swallow the first letter of the marker right behind it.
    const struct
    {
        const wchar_t *name;
        std::wstring body;
        bool found;
    } cases[] = {
            {L"the fallback written before", winapp::FallbackHtml(kHome), true},
            {L"after Chinese text", L"<body><p>林丰 qlvtrzea</p></body>", true},
            {L"other letter case", L"<BODY><P>QLVTRZEA Qlvtrzea</P></BODY>", false},
            {L"after a character the code page lacks", L"<body>\u0e01qlvtrzea</body>", true},
            {L"none", L"<body>none</body>", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(winapp::CarriesMarker(c.body), c.found) << c.name;
}

TEST(MakerPaneText, FallbackIsTheSharedFragmentInUnicode)
{
    const platform::NarrowString narrow = maker::FallbackFragment("http://127.0.0.1:1/");
    // Converting back to the code page must give the same bytes, so the Unicode form has lost or
    // replaced no character.
    EXPECT_EQ(platform::ToAnsi(winapp::FallbackHtml(kHome)).Bytes(), narrow.Bytes());
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // text without searching the rest.
    EXPECT_EQ(winapp::FallbackHtml(kHome).rfind(
                      L"<input type=hidden value=qlvtrzea> 林丰软件工作室", 0),
              0u);
}

TEST(MakerPaneText, FramesetScriptCarriesTheHtmlAsALiteral)
{
    // The sample has each character that needs care in a script literal: quotes, a closing and an
    // opening script tag, and a newline.
    const std::wstring script = winapp::FramesetScript(L"a \"b\" </script><script>x()</script>\n");
    EXPECT_NE(script.find(L"fresh.innerHTML = \"a \\\"b\\\" \\u003c/script>\\u003cscript>x()"
                          L"\\u003c/script>\\n\";"),
              std::wstring::npos)
            << std::string(script.begin(), script.end());
    // An HTML parser ends a script at the first closing tag, even inside a string literal. Writing
    // the bracket as an escape keeps the script whole and still yields the same string when it
    // runs.
    EXPECT_EQ(script.find(L"</script>"), std::wstring::npos);
}

TEST(MakerPaneMenu, TrimKeepsMovingEditingAndLinksWithSeparatorsBetweenGroups)
{
    // These four ids go into the menu and must all be gone afterwards, as must the encoding
    // submenu.
    constexpr UINT kSaveBackground = 2263;
    constexpr UINT kViewSource = 2139;
    constexpr UINT kPrint = 27;
    constexpr UINT kProperties = 28;
    const HMENU menu = ::CreatePopupMenu();
    const HMENU encoding = ::CreatePopupMenu();
    ::AppendMenuW(encoding, MF_STRING, 1, L"GBK");
    const auto add = [menu](UINT id) { ::AppendMenuW(menu, MF_STRING, id, L"item"); };
    const auto separator = [menu] { ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); };
    // The first group holds nothing that stays, so the separator after it must go too, or the menu
    // would begin with one.
    add(kSaveBackground);
    separator();
    add(IDM_GOBACKWARD);
    add(IDM_GOFORWARD);
    separator();
    // A doubled separator, followed by a group that vanishes entirely: with the one after that
    // group, three separators have to become one.
    separator();
    add(kViewSource);
    ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(encoding), L"encoding");
    separator();
    add(IDM_SELECTALL);
    add(IDM_PASTE);
    add(IDM_FOLLOW_ANCHOR);
    separator();
    // This group loses one item and keeps the other, so the separator before it stays.
    add(kPrint);
    add(IDM_REFRESH);
    separator();
    // The last group disappears, and its separator must not be left at the end of the menu.
    add(kProperties);

    winapp::TrimBrowserMenu(menu);
    std::vector<UINT> left;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item {};
        item.cbSize = sizeof item;
        // Items are read by position, because separators have no id of their own to ask for. They
        // are noted as 0, so the vector shows order and grouping together.
        item.fMask = MIIM_FTYPE | MIIM_ID;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        left.push_back((item.fType & MFT_SEPARATOR) ? 0 : item.wID);
    }
    ::DestroyMenu(menu);
    // Of the 17 entries added, 8 remain: three groups with one separator between neighbours and
    // none at either end.
    EXPECT_EQ(left, (std::vector<UINT> {IDM_GOBACKWARD, IDM_GOFORWARD, 0, IDM_SELECTALL, IDM_PASTE,
                                        IDM_FOLLOW_ANCHOR, 0, IDM_REFRESH}));
}

} // namespace
} // namespace tresvane::testing
