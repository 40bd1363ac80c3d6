// The output view on Windows: what it shows of its store, following the end, the caret moved by
// keys and the mouse, and the copy to the clipboard.

#include "window_fixture.h"

#include <stdexcept>

namespace tresvane::testing {
namespace {

class ViewTest : public WindowTest
{
protected:
    winapp::OutputView &View() { return m_window->View(); }
    HWND ViewWindow() { return Item(Control::RichEdit1); }
    void Append(const std::string &utf8) { View().Store().Append(platform::ToAnsi(utf8)); }

    std::wstring Clipboard()
    {
        std::wstring text;
        if (!::OpenClipboard(nullptr))
            return text;
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t *>(::GlobalLock(data));
            ::GlobalUnlock(data);
        }
        ::CloseClipboard();
        return text;
    }
};

TEST_F(ViewTest, FollowsTheEndWhileItIsInSightAndStaysWhereTheUserScrolled)
{
    for (int i = 0; i < 500; ++i)
        Append("line " + std::to_string(i));
    View().LinesAppended();
    const std::uint64_t page = View().PageRows();
    ASSERT_GT(View().RowCount(), page);
    EXPECT_EQ(View().TopRow(), View().RowCount() - page);
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(ViewWindow(), SB_VERT, &info);
    EXPECT_EQ(static_cast<std::uint64_t>(info.nPos), View().TopRow());
    // 500 lines and the empty one after the last line break: rows 0 to 500.
    EXPECT_EQ(info.nMax, 500);

    // Scrolled up by the user, the view keeps its place as lines come.
    ::SendMessageW(ViewWindow(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(View().TopRow(), 0u);
    Append("more");
    View().LinesAppended();
    EXPECT_EQ(View().TopRow(), 0u);
    EXPECT_EQ(View().RowCount(), 502u);
}

TEST_F(ViewTest, ScrollBarKeepsInStepWithTheRowsAndThePlaceShown)
{
    const auto bar = [this] {
        SCROLLINFO info {};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::GetScrollInfo(ViewWindow(), SB_VERT, &info);
        return std::pair {info.nMax, static_cast<std::uint64_t>(info.nPos)};
    };
    const auto fill = [this] {
        for (int i = 0; i < 500; ++i)
            Append("line " + std::to_string(i));
        View().LinesAppended();
    };
    // 500 lines and the empty one after the last line break.
    fill();
    EXPECT_EQ(bar(), std::pair(500, View().TopRow()));
    ::SendMessageW(ViewWindow(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(bar(), std::pair(500, std::uint64_t {0}));
    ::SendMessageW(ViewWindow(), WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(bar(), std::pair(500, View().PageRows()));
    // Emptied and filled again as before: the bar is given the same range and place again.
    View().Clear();
    EXPECT_EQ(bar(), std::pair(0, std::uint64_t {0}));
    fill();
    EXPECT_EQ(bar(), std::pair(500, View().TopRow()));
    EXPECT_GT(View().TopRow(), 0u);
}

TEST_F(ViewTest, WrapsALongLineToTheViewsWidthAndShowsNoHorizontalBar)
{
    Append(std::string(2000, 'x'));
    View().LinesAppended();
    EXPECT_GT(View().RowCount(), 1u);
    EXPECT_FALSE(::GetWindowLongW(ViewWindow(), GWL_STYLE) & WS_HSCROLL);

    // Without wrap: one row (and the empty line after it), and the horizontal bar scrolls it.
    View().SetLineWrap(false);
    EXPECT_EQ(View().RowCount(), 2u);
    EXPECT_TRUE(::GetWindowLongW(ViewWindow(), GWL_STYLE) & WS_HSCROLL);
}

TEST_F(ViewTest, KeysMoveTheCaretAndShiftSelects)
{
    Append("alpha beta");
    Append("说明 gamma");
    View().LinesAppended();
    ::SetFocus(ViewWindow());
    Press(VK_END);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {0, 10}));
    Press(VK_DOWN);
    EXPECT_EQ(View().CurrentSelection().cursor.line, 1u);
    Press(VK_HOME);
    SetKeys({VK_SHIFT});
    Press(VK_RIGHT); // a double-byte character is one step
    SetKeys({});
    const text::Selection selected = View().CurrentSelection();
    EXPECT_EQ(selected.anchor, (text::TextPosition {1, 0}));
    EXPECT_EQ(selected.cursor, (text::TextPosition {1, 2}));
    EXPECT_EQ(View().SelectedText(), L"说");
}

TEST_F(ViewTest, ASelectionOutsideTheTextIsBroughtIntoItAndKeysWorkFromThere)
{
    Append("abc");
    Append("xyz");
    View().LinesAppended();
    // Line 2 is the empty line after the last line break; line 3 is beyond the text.
    View().SetSelection({{0, 9}, {3, 5}});
    EXPECT_EQ(View().CurrentSelection().anchor, (text::TextPosition {0, 3}));
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {2, 0}));
    ::SetFocus(ViewWindow());
    Press(VK_LEFT);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {0, 3}));
    Press(VK_END);
    Press(VK_DOWN);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {1, 3}));
    Press(VK_DOWN);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {2, 0}));
}

TEST_F(ViewTest, ACaretMovedJustOffThePageIsScrolledIntoSight)
{
    for (int i = 0; i < 200; ++i)
        Append("line " + std::to_string(i));
    View().LinesAppended();
    const std::uint64_t page = View().PageRows();
    ASSERT_GT(View().RowCount(), page + 20);
    const auto barPosition = [this] {
        SCROLLINFO info {};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        ::GetScrollInfo(ViewWindow(), SB_VERT, &info);
        return static_cast<std::uint64_t>(info.nPos);
    };
    ::SetFocus(ViewWindow());

    // From the last row shown in full, Down goes to the row just below the page: the view
    // scrolls by that one row.
    View().ScrollToRow(10);
    const std::size_t last = static_cast<std::size_t>(10 + page - 1);
    View().SetSelection({{last, 0}, {last, 0}});
    ASSERT_EQ(View().TopRow(), 10u);
    Press(VK_DOWN);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {last + 1, 0}));
    EXPECT_EQ(View().TopRow(), 11u);
    EXPECT_EQ(barPosition(), 11u);
    // A row still on the page scrolls nothing.
    Press(VK_UP);
    EXPECT_EQ(View().TopRow(), 11u);

    // From the top row, Up goes to the row just above the page.
    View().SetSelection({{11, 0}, {11, 0}});
    Press(VK_UP);
    EXPECT_EQ(View().CurrentSelection().cursor, (text::TextPosition {10, 0}));
    EXPECT_EQ(View().TopRow(), 10u);
    EXPECT_EQ(barPosition(), 10u);
}

TEST_F(ViewTest, MouseSelectsAndCopyPutsUnicodeTextOnTheClipboard)
{
    Append("first line");
    Append("第二行");
    View().LinesAppended();
    const int row = View().RowHeight();
    const int y0 = winapp::OutputView::kMargin + row / 2;
    // Press at the start of the first line, drag to the end of the second.
    ::SendMessageW(ViewWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, y0));
    ::SendMessageW(ViewWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(600, y0 + row));
    ::SendMessageW(ViewWindow(), WM_LBUTTONUP, 0, MAKELPARAM(600, y0 + row));
    EXPECT_EQ(View().SelectedText(), L"first line\r\n第二行");
    EXPECT_EQ(::GetFocus(), ViewWindow());

    ::SendMessageW(ViewWindow(), WM_CHAR, 3, 0); // Ctrl+C
    EXPECT_EQ(Clipboard(), L"first line\r\n第二行");

    // Ctrl+A selects everything, the final line break too; Ctrl+Insert copies too.
    ::SendMessageW(ViewWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, y0));
    ::SendMessageW(ViewWindow(), WM_LBUTTONUP, 0, MAKELPARAM(0, y0));
    ::SendMessageW(ViewWindow(), WM_CHAR, 1, 0);
    SetKeys({VK_CONTROL});
    Press(VK_INSERT);
    SetKeys({});
    EXPECT_EQ(Clipboard(), L"first line\r\n第二行\r\n");
}

TEST_F(ViewTest, StartClearsTheViewAndItsSelection)
{
    Append("old");
    View().LinesAppended();
    View().SelectAll();
    TempTree tree;
    Choose(tree.Root());
    Click(Control::Button2);
    EXPECT_EQ(Lines(), std::vector<std::string> {platform::ToAnsi(tree.Root()).Bytes()});
    EXPECT_TRUE(View().CurrentSelection().Empty());
}

TEST_F(ViewTest, AnErrorWhileTheViewHandlesAMessageIsReportedAndTheViewGoesOn)
{
    // A view of its own, which no other procedure stands before.
    winapp::OutputView view(m_window->Handle(), 0x7001);
    ASSERT_NE(view.Handle(), nullptr);
    view.Store().Append(platform::ToAnsi("line"));
    view.LinesAppended();
    view.SetEditedHandler([] { throw std::runtime_error("The edit failed"); });
    EXPECT_EQ(::SendMessageW(view.Handle(), WM_CHAR, L'x', 0), 0);
    ASSERT_EQ(m_errors.size(), 1u);
    EXPECT_NE(m_errors[0].find(L"The edit failed"), std::wstring::npos) << m_errors[0];

    // The view still hears its messages and tells of the next change.
    int edits = 0;
    view.SetEditedHandler([&edits] { ++edits; });
    ::SendMessageW(view.Handle(), WM_CHAR, L'y', 0);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(m_errors.size(), 1u);
    EXPECT_EQ(view.Text().Line(0).Bytes(), "xyline");
    EXPECT_EQ(view.Store().LineCount(), 1u);
}

} // namespace
} // namespace tresvane::testing
