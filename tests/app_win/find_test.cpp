// Find (the system's Find dialog, F3 and Shift+F3) and go to line (Ctrl+G) in the window on
// Windows, on the output view's text, also once it was edited in place.

#include "app_win/find.h"
#include "app_win/go_to_line.h"
#include "text/viewport.h"
#include "window_fixture.h"

#include <dlgs.h>
#include <stdexcept>

namespace tresvane::testing {
namespace {

class FindTest : public WindowTest
{
protected:
    winapp::OutputView &View() { return m_window->View(); }
    HWND ViewWindow() { return View().Handle(); }
    void Append(const std::string &utf8) { View().Store().Append(platform::ToAnsi(utf8)); }
    HWND FindDialog() const { return m_window->Find().Dialog(); }

    // A key pressed with the modifiers `held` down, where the focus is.
    void PressWith(std::initializer_list<int> held, int key)
    {
        SetKeys(held);
        Press(key);
        SetKeys({});
    }

    // Looks for `needle` through the Find dialog (opened with Ctrl+F), with its Match case and
    // Up set as given.
    void FindInDialog(const std::string &needle, bool matchCase = false, bool up = false)
    {
        if (!FindDialog())
            PressWith({VK_CONTROL}, 'F');
        const HWND dialog = FindDialog();
        ASSERT_NE(dialog, nullptr);
        ::SetDlgItemTextW(dialog, edt1, Wide(needle).c_str());
        ::CheckDlgButton(dialog, chx2, matchCase ? BST_CHECKED : BST_UNCHECKED);
        ::CheckRadioButton(dialog, rad1, rad2, up ? rad1 : rad2);
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    }

    std::wstring DialogTitle() const
    {
        wchar_t title[128] = {};
        ::GetWindowTextW(FindDialog(), title, 128);
        return title;
    }

    // The view's selection as (line, first byte, last byte).
    std::tuple<std::size_t, std::size_t, std::size_t> Selected()
    {
        const text::Selection &selection = View().CurrentSelection();
        EXPECT_EQ(selection.Start().line, selection.End().line);
        return {selection.Start().line, selection.Start().offset, selection.End().offset};
    }

    void Fill()
    {
        Append("alpha beta");
        Append("Beta 说明 gamma");
        Append("delta beta");
        View().LinesAppended();
        View().SetSelection({});
        ::SetFocus(ViewWindow());
    }
};

using Found = std::tuple<std::size_t, std::size_t, std::size_t>;

TEST_F(FindTest, NextAndPreviousGoRoundTheEndOfTheView)
{
    Fill();
    // F3 with nothing looked for yet opens the dialog.
    Press(VK_F3);
    ASSERT_NE(FindDialog(), nullptr);
    const std::wstring title = DialogTitle();
    FindInDialog("beta");
    EXPECT_EQ(Selected(), (Found {0, 6, 10}));
    EXPECT_EQ(DialogTitle(), title);

    // F3 and Shift+F3 go on with it, in the view and in the dialog alike.
    ::SetFocus(ViewWindow());
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {1, 0, 4})); // either case of a Latin letter
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {2, 6, 10}));
    ::SetFocus(::GetDlgItem(FindDialog(), edt1));
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {0, 6, 10}));
    EXPECT_NE(DialogTitle().find(L"已从头开始"), std::wstring::npos);
    PressWith({VK_SHIFT}, VK_F3);
    EXPECT_EQ(Selected(), (Found {2, 6, 10}));
    EXPECT_NE(DialogTitle().find(L"已从末尾开始"), std::wstring::npos);
    PressWith({VK_SHIFT}, VK_F3);
    EXPECT_EQ(Selected(), (Found {1, 0, 4}));
    EXPECT_EQ(DialogTitle(), title);

    // Up in the dialog finds backwards.
    FindInDialog("beta", false, true);
    EXPECT_EQ(Selected(), (Found {0, 6, 10}));
    EXPECT_TRUE(m_notes.empty());

    // Esc in the dialog closes it; F3 still finds the text last looked for.
    Press(VK_ESCAPE);
    EXPECT_EQ(FindDialog(), nullptr);
    ::SetFocus(ViewWindow());
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {1, 0, 4}));
}

TEST_F(FindTest, MatchCaseAChineseNeedleAndNothingFound)
{
    Fill();
    FindInDialog("Beta", true);
    EXPECT_EQ(Selected(), (Found {1, 0, 4}));
    FindInDialog("Beta", true);
    EXPECT_EQ(Selected(), (Found {1, 0, 4})); // the only one: round to itself
    FindInDialog("明");
    EXPECT_EQ(Selected(), (Found {1, 7, 9}));
    EXPECT_TRUE(m_notes.empty());

    FindInDialog("epsilon");
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0], L"找不到");
    EXPECT_EQ(Selected(), (Found {1, 7, 9})); // the selection stays
    // A text with a character GBK lacks. Wine's Find dialog hands its text on through the
    // ANSI code page (as "?"), so the dialog's message is sent as the system's dialog sends it.
    std::wstring lacking = L"한";
    FINDREPLACEW request {};
    request.lStructSize = sizeof request;
    request.hwndOwner = m_window->Handle();
    request.Flags = FR_FINDNEXT | FR_DOWN;
    request.lpstrFindWhat = lacking.data();
    request.wFindWhatLen = static_cast<WORD>((lacking.size() + 1) * sizeof(wchar_t));
    ::SendMessageW(m_window->Handle(), winapp::Finder::Message(), 0,
                   reinterpret_cast<LPARAM>(&request));
    ASSERT_EQ(m_notes.size(), 2u);
    EXPECT_EQ(m_notes[1], L"找不到（有 GBK 中没有的字符）");
}

TEST_F(FindTest, FindTakesTheSelectedTextWithinALine)
{
    Fill();
    View().SetSelection({{1, 5}, {1, 9}});
    PressWith({VK_CONTROL}, 'F');
    ASSERT_NE(FindDialog(), nullptr);
    wchar_t text[64] = {};
    ::GetDlgItemTextW(FindDialog(), edt1, text, 64);
    EXPECT_STREQ(text, L"说明");
}

TEST_F(FindTest, FindWorksOverTheTextEditedInPlace)
{
    Fill();
    View().SetSelection({{0, 0}, {0, 0}});
    Press(VK_DELETE); // "lpha beta"
    ASSERT_EQ(View().Text().Line(0).Bytes(), "lpha beta");

    FindInDialog("BETA");
    EXPECT_EQ(Selected(), (Found {0, 5, 9}));
    ::SetFocus(ViewWindow());
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {1, 0, 4}));
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {2, 6, 10}));
    Press(VK_F3);
    EXPECT_EQ(Selected(), (Found {0, 5, 9}));
    EXPECT_NE(DialogTitle().find(L"已从头开始"), std::wstring::npos);
    PressWith({VK_SHIFT}, VK_F3);
    EXPECT_EQ(Selected(), (Found {2, 6, 10}));
    FindInDialog("说明");
    EXPECT_EQ(Selected(), (Found {1, 5, 9}));
    FindInDialog("beta", true, true);
    EXPECT_EQ(Selected(), (Found {0, 5, 9}));
    EXPECT_TRUE(m_notes.empty());
    FindInDialog("epsilon");
    EXPECT_EQ(m_notes, std::vector<std::wstring> {L"找不到"});
}

// The dialog's status (the place of the match among all) once it says `status`, the timer's
// slices of the count pumped meanwhile; what it said last when it does not within seconds.
std::wstring StatusBecomes(winapp::TFMain &window, const std::wstring &status)
{
    for (int i = 0; i < 1000 && window.Find().StatusText() != status; ++i) {
        ::Sleep(5);
        window.PumpMessages();
    }
    return window.Find().StatusText();
}

TEST_F(FindTest, TheDialogTellsThePlaceOfTheMatchAmongAllAndCountsLinesThatArrive)
{
    Fill();
    FindInDialog("beta");
    EXPECT_EQ(m_window->Find().StatusText(), L"第 1 个，共 3 个");
    wchar_t shown[64] = {};
    ::GetDlgItemTextW(FindDialog(), winapp::Finder::kStatusId, shown, 64);
    EXPECT_STREQ(shown, L"第 1 个，共 3 个");
    ::SetFocus(ViewWindow());
    Press(VK_F3);
    EXPECT_EQ(m_window->Find().StatusText(), L"第 2 个，共 3 个");
    Press(VK_F3);
    Press(VK_F3); // round the end: the title says so
    EXPECT_EQ(m_window->Find().StatusText(), L"第 1 个，共 3 个");
    EXPECT_NE(DialogTitle().find(L"已从头开始"), std::wstring::npos);

    // Lines that arrive are counted on; a selection that is no match has no place.
    Append("beta and beta");
    View().LinesAppended();
    EXPECT_EQ(StatusBecomes(*m_window, L"第 1 个，共 5 个"), L"第 1 个，共 5 个");
    View().SetSelection({});
    EXPECT_EQ(StatusBecomes(*m_window, L"共 5 个"), L"共 5 个");

    FindInDialog("epsilon");
    EXPECT_EQ(m_window->Find().StatusText(), L"找不到");

    // Over the text edited in place too, the count following each edit.
    FindInDialog("beta");
    View().SetSelection({{0, 0}, {0, 0}});
    ::SetFocus(ViewWindow());
    Press(VK_DELETE);
    FindInDialog("beta");
    EXPECT_EQ(Selected(), (Found {0, 5, 9}));
    EXPECT_EQ(StatusBecomes(*m_window, L"第 1 个，共 5 个"), L"第 1 个，共 5 个");
    View().SetSelection({{0, 0}, {0, 0}});
    ::SetFocus(ViewWindow());
    for (const wchar_t c : std::wstring(L"beta "))
        ::SendMessageW(ViewWindow(), WM_CHAR, c, 1);
    View().SetSelection({{0, 0}, {0, 4}});
    EXPECT_EQ(StatusBecomes(*m_window, L"第 1 个，共 6 个"), L"第 1 个，共 6 个");
    Press(VK_DELETE);
    EXPECT_EQ(StatusBecomes(*m_window, L"共 5 个"), L"共 5 个");
}

TEST_F(FindTest, MatchesOnScreenAreMarkedWhileTheDialogIsOpenAndAMatchKeepsContext)
{
    for (int i = 0; i < 300; ++i)
        Append(i == 150 || i == 151 ? "a needle " + std::to_string(i)
                                    : "file " + std::to_string(i));
    View().LinesAppended();
    View().SetSelection({});
    ::SetFocus(ViewWindow());
    ASSERT_GT(View().PageRows(), 2 * text::Viewport::kContextRows + 1);

    // The match found has rows of context below it.
    FindInDialog("needle");
    EXPECT_EQ(Selected(), (Found {150, 2, 8}));
    EXPECT_GE(View().TopRow() + View().PageRows(), 150 + text::Viewport::kContextRows + 1);
    EXPECT_LE(View().TopRow() + text::Viewport::kContextRows, 150u);
    ASSERT_FALSE(View().FoundHighlight().FindsNothing());

    // Drawn into a bitmap: the other match on screen is marked, a line without one is not.
    const auto marked = [this](std::size_t line) {
        RECT client {};
        ::GetClientRect(ViewWindow(), &client);
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
        ::ReleaseDC(nullptr, screen);
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        ::SendMessageW(ViewWindow(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        const int top = winapp::OutputView::kMargin
                        + static_cast<int>(line - View().TopRow()) * View().RowHeight();
        bool found = false;
        for (int y = top; y < top + View().RowHeight() && !found; ++y) {
            for (int x = 0; x < client.right && !found; ++x)
                found = ::GetPixel(dc, x, y) == RGB(255, 214, 102);
        }
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        return found;
    };
    EXPECT_TRUE(marked(151));
    EXPECT_FALSE(marked(149));

    Press(VK_ESCAPE);
    ASSERT_EQ(FindDialog(), nullptr);
    EXPECT_TRUE(View().FoundHighlight().FindsNothing());
    EXPECT_FALSE(marked(151));

    // Found upwards, the match has rows of context above it.
    View().ScrollToRow(280);
    ::SetFocus(ViewWindow());
    View().SetSelection({{299, 0}, {299, 0}});
    PressWith({VK_SHIFT}, VK_F3);
    EXPECT_EQ(Selected(), (Found {151, 2, 8}));
    EXPECT_LE(View().TopRow() + text::Viewport::kContextRows, 151u);
}

TEST_F(FindTest, GoingRoundReachesAMatchOnTheCaretsOwnLineBeyondTheCaret)
{
    // "beta" only on the middle line; the caret on that line, after or before the match (or
    // within it): going round the end or the start comes back to it.
    Append("alpha");
    Append("one beta two");
    Append("gamma");
    View().LinesAppended();
    FindInDialog("beta");
    ASSERT_EQ(Selected(), (Found {1, 4, 8}));
    const struct
    {
        const char *what;
        std::size_t caret; // on the middle line
        bool forward;
    } cases[] = {
            {"F3 from the end of the line", 12, true},
            {"F3 from within the match", 6, true},
            {"Shift+F3 from the start of the line", 0, false},
            {"Shift+F3 from within the match", 6, false},
    };
    const auto press = [this](bool forward) {
        if (forward)
            Press(VK_F3);
        else
            PressWith({VK_SHIFT}, VK_F3);
    };
    const auto wrapNote = [](bool forward) { return forward ? L"已从头开始" : L"已从末尾开始"; };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("view: ") + c.what);
        View().SetSelection({{1, c.caret}, {1, c.caret}});
        ::SetFocus(ViewWindow());
        press(c.forward);
        EXPECT_EQ(Selected(), (Found {1, 4, 8}));
        EXPECT_NE(DialogTitle().find(wrapNote(c.forward)), std::wstring::npos);
    }

    // The same once the text was edited: "lpha", "one beta two", "gamma".
    View().SetSelection({});
    ::SetFocus(ViewWindow());
    Press(VK_DELETE);
    ASSERT_EQ(View().Text().Line(0).Bytes(), "lpha");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("edited: ") + c.what);
        View().SetSelection({{1, c.caret}, {1, c.caret}});
        ::SetFocus(ViewWindow());
        press(c.forward);
        EXPECT_EQ(Selected(), (Found {1, 4, 8}));
        EXPECT_NE(DialogTitle().find(wrapNote(c.forward)), std::wstring::npos);
    }
    EXPECT_TRUE(m_notes.empty());
}

TEST_F(FindTest, FindWhileTheDialogIsOpenTakesTheNewSelection)
{
    Fill();
    const auto findWhat = [this] {
        wchar_t text[64] = {};
        ::GetDlgItemTextW(FindDialog(), edt1, text, 64);
        return std::wstring(text);
    };
    View().SetSelection({{1, 5}, {1, 9}});
    PressWith({VK_CONTROL}, 'F');
    const HWND dialog = FindDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(findWhat(), L"说明");

    // Back in the view, another selection: Ctrl+F brings the same dialog with it.
    View().SetSelection({{2, 0}, {2, 5}});
    ::SetFocus(ViewWindow());
    PressWith({VK_CONTROL}, 'F');
    EXPECT_EQ(FindDialog(), dialog);
    EXPECT_EQ(findWhat(), L"delta");
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, edt1));
    // A selection over two lines, or none, leaves the dialog's text as it is.
    for (const text::Selection &kept :
         {text::Selection {{0, 2}, {1, 3}}, text::Selection {{0, 2}, {0, 2}}}) {
        View().SetSelection(kept);
        ::SetFocus(ViewWindow());
        PressWith({VK_CONTROL}, 'F');
        EXPECT_EQ(findWhat(), L"delta");
    }

    // Once edited, the selection in the text as shown: "gamma" in "Beta 说明 gamma".
    View().SetSelection({});
    ::SetFocus(ViewWindow());
    Press(VK_DELETE);
    View().SetSelection({{1, 10}, {1, 15}});
    ::SetFocus(ViewWindow());
    PressWith({VK_CONTROL}, 'F');
    EXPECT_EQ(FindDialog(), dialog);
    EXPECT_EQ(findWhat(), L"gamma");
}

TEST_F(FindTest, ACountThatFailsIsReportedOnceAndStops)
{
    Fill();
    // A finder whose second target cannot be made, as when the text shown cannot be read.
    int made = 0;
    winapp::Finder finder(m_window->Handle(),
                          [this, &made]() -> std::unique_ptr<winapp::FindTarget> {
                              if (made++ > 0)
                                  throw std::runtime_error("The text cannot be counted");
                              return winapp::MakeFindTarget(View());
                          });
    finder.Open();
    ASSERT_NE(finder.Dialog(), nullptr);
    std::wstring needle = L"beta";
    FINDREPLACEW request {};
    request.lStructSize = sizeof request;
    request.Flags = FR_FINDNEXT | FR_DOWN;
    request.lpstrFindWhat = needle.data();
    finder.OnMessage(reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(Selected(), (Found {0, 6, 10}));
    ASSERT_TRUE(m_errors.empty());

    // The text shown changes place; the new target fails there and at the count's next tick.
    EXPECT_THROW(finder.ShownTextChanged(), std::runtime_error);
    const HWND status = ::GetDlgItem(finder.Dialog(), winapp::Finder::kStatusId);
    ASSERT_NE(status, nullptr);
    // Messages until the report comes; a timer of the thread's own ends the wait should none.
    const UINT_PTR giveUp = ::SetTimer(nullptr, 0, 30000, nullptr);
    MSG message {};
    while (m_errors.empty() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd && message.wParam == giveUp)
            break;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::KillTimer(nullptr, giveUp);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(L"The text cannot be counted"), std::wstring::npos) << m_errors[0];
    // The count's timer is gone: killing it finds nothing.
    EXPECT_FALSE(::KillTimer(status, reinterpret_cast<UINT_PTR>(&finder)));
}

class GoToLineTest : public FindTest
{
protected:
    HWND Dialog() const { return m_window->GoToLine().Dialog(); }

    // Opens the dialog with Ctrl+G, types `number` and presses Enter.
    void GoTo(const std::wstring &number)
    {
        if (!Dialog())
            PressWith({VK_CONTROL}, 'G');
        ASSERT_NE(Dialog(), nullptr);
        ::SetDlgItemTextW(Dialog(), winapp::GoToLineDialog::kNumberId, number.c_str());
        ::SetFocus(::GetDlgItem(Dialog(), winapp::GoToLineDialog::kNumberId));
        Press(VK_RETURN);
    }
};

TEST_F(GoToLineTest, GoesToALineInRangeAndRefusesOthers)
{
    for (int i = 1; i <= 50; ++i)
        Append("line " + std::to_string(i));
    View().LinesAppended();
    ::SetFocus(ViewWindow());
    PressWith({VK_CONTROL}, 'G');
    ASSERT_NE(Dialog(), nullptr);
    wchar_t prompt[64] = {};
    ::GetDlgItemTextW(Dialog(), winapp::GoToLineDialog::kPromptId, prompt, 64);
    EXPECT_STREQ(prompt, L"行号(&L)（1 - 50）：");

    for (const wchar_t *refused : {L"0", L"51", L"", L"99999999999999999999999"}) {
        SCOPED_TRACE(platform::Utf8FromNative(refused));
        GoTo(refused);
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(m_window->GoToLine().Error(), L"请输入 1 到 50 之间的行号。");
    }
    GoTo(L"30");
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {29, 0}));
    EXPECT_TRUE(View().CurrentSelection().Empty());
    EXPECT_EQ(::GetFocus(), ViewWindow());
    EXPECT_LE(View().TopRow(), 29u);
    EXPECT_GT(View().TopRow() + View().PageRows(), 29u);

    // Esc closes the dialog and goes nowhere.
    PressWith({VK_CONTROL}, 'G');
    ASSERT_NE(Dialog(), nullptr);
    Press(VK_ESCAPE);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {29, 0}));
}

TEST_F(GoToLineTest, PlacesTheLineWithRowsOfContextBeforeAndAfterAnEdit)
{
    for (int i = 1; i <= 300; ++i)
        Append("line " + std::to_string(i));
    View().LinesAppended();
    View().SetSelection({});
    ::SetFocus(ViewWindow());
    const std::uint64_t context = text::Viewport::kContextRows;
    GoTo(L"150"); // down: rows below it
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {149, 0}));
    EXPECT_GE(View().TopRow() + View().PageRows(), 149 + context + 1);
    GoTo(L"50"); // up: rows above it
    EXPECT_LE(View().TopRow() + context, 49u);

    // The same in the text edited in place.
    View().SetSelection({{0, 0}, {0, 0}});
    ::SetFocus(ViewWindow());
    Press(VK_DELETE);
    GoTo(L"250");
    GoTo(L"100");
    EXPECT_EQ(View().CurrentSelection(), (text::Selection {{99, 0}, {99, 0}}));
    EXPECT_LE(View().TopRow() + context, 99u);
}

TEST_F(GoToLineTest, LineZeroIsRefusedAndGoesNowhere)
{
    // The dialog on its own, telling what it chose.
    std::vector<std::size_t> chosen;
    winapp::GoToLineDialog dialog(
            m_window->Handle(), [] { return std::size_t {50}; },
            [&chosen](std::size_t line) { chosen.push_back(line); });
    dialog.Open();
    ASSERT_NE(dialog.Dialog(), nullptr);
    const auto confirm = [&dialog](const wchar_t *number) {
        ::SetDlgItemTextW(dialog.Dialog(), winapp::GoToLineDialog::kNumberId, number);
        ::SendMessageW(::GetDlgItem(dialog.Dialog(), IDOK), BM_CLICK, 0, 0);
    };
    for (const wchar_t *zero : {L"0", L"00", L" 0 "}) {
        SCOPED_TRACE(platform::Utf8FromNative(zero));
        confirm(zero);
        EXPECT_TRUE(chosen.empty());
        ASSERT_NE(dialog.Dialog(), nullptr);
        EXPECT_EQ(dialog.Error(), L"请输入 1 到 50 之间的行号。");
    }
    confirm(L"1");
    EXPECT_EQ(dialog.Dialog(), nullptr);
    EXPECT_EQ(chosen, std::vector<std::size_t> {0});
}

TEST_F(GoToLineTest, AnErrorAfterTheChoiceIsReportedAndTheDialogIsClosed)
{
    winapp::GoToLineDialog dialog(
            m_window->Handle(), [] { return std::size_t {50}; },
            [](std::size_t) { throw std::runtime_error("The line cannot be shown"); });
    dialog.Open();
    ASSERT_NE(dialog.Dialog(), nullptr);
    ::SetDlgItemTextW(dialog.Dialog(), winapp::GoToLineDialog::kNumberId, L"7");
    ::SendMessageW(::GetDlgItem(dialog.Dialog(), IDOK), BM_CLICK, 0, 0);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(L"The line cannot be shown"), std::wstring::npos) << m_errors[0];
    EXPECT_EQ(dialog.Dialog(), nullptr);
    // It opens again as before.
    dialog.Open();
    EXPECT_NE(dialog.Dialog(), nullptr);
}

TEST_F(GoToLineTest, AnEmptyViewHasNoLineToGoTo)
{
    ::SetFocus(ViewWindow());
    GoTo(L"1");
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(m_window->GoToLine().Error(), L"没有可以转到的行。");
}

TEST_F(GoToLineTest, GoesToALineOfTheEditedText)
{
    Append("一");
    Append("two");
    Append("three");
    View().LinesAppended();
    View().SetSelection({{0, 2}, {0, 2}});
    ::SetFocus(ViewWindow());
    Press(VK_BACK); // "", "two", "three" and the empty line after the final line break
    GoTo(L"4");
    EXPECT_EQ(m_window->GoToLine().Error(), L"请输入 1 到 3 之间的行号。");
    // A line typed after the last line break is a line of the file: four lines.
    View().SetSelection({{3, 0}, {3, 0}});
    ::SetFocus(ViewWindow());
    ::SendMessageW(ViewWindow(), WM_CHAR, L'x', 1);
    GoTo(L"5");
    EXPECT_EQ(m_window->GoToLine().Error(), L"请输入 1 到 4 之间的行号。");
    GoTo(L"3");
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(View().CurrentSelection(), (text::Selection {{2, 0}, {2, 0}}));
    EXPECT_EQ(::GetFocus(), ViewWindow());
}

} // namespace
} // namespace tresvane::testing
