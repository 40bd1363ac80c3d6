// The window on Windows at another monitor's DPI: the form's layout, fonts, rows and the
// splitter's limits scale from the 96 dots per inch they are designed at.

#include "app_win/panel.h"
#include "window_fixture.h"

#include <algorithm>

namespace tresvane::testing {
namespace {

class DpiTest : public WindowTest
{
protected:
    // A control's left, top, width and height in its parent.
    RECT PlaceOf(Control control) const
    {
        RECT r {};
        ::GetWindowRect(Item(control), &r);
        POINT origin {r.left, r.top};
        ::ScreenToClient(::GetParent(Item(control)), &origin);
        return RECT {origin.x, origin.y, r.right - r.left, r.bottom - r.top};
    }
    // Tells the window that its monitor's scale is now `dpi`, with the rectangle the system
    // suggests: the same corner, the designed size scaled.
    void ChangeDpi(UINT dpi)
    {
        RECT now {};
        ::GetWindowRect(m_window->Handle(), &now);
        const RECT designed = winapp::TFMain::kDesignedBounds;
        const auto scale
                = [dpi](LONG pixels) { return ::MulDiv(pixels, static_cast<int>(dpi), 96); };
        RECT suggested {now.left, now.top, now.left + scale(designed.right - designed.left),
                        now.top + scale(designed.bottom - designed.top)};
        ::SendMessageW(m_window->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
    }
    // Drags the splitter so that Panel2 would be `wanted` pixels wide.
    void DragPanel2To(int wanted, int bevel)
    {
        ::SendMessageW(m_window->Handle(), winapp::kSplitterDrag,
                       static_cast<WPARAM>(static_cast<INT_PTR>(wanted + bevel)), 0);
    }
    static LONG FontHeight(HFONT font)
    {
        LOGFONTW info {};
        ::GetObjectW(font, sizeof info, &info);
        return info.lfHeight;
    }
};

TEST_F(DpiTest, LayoutFontsAndSplitterLimitsScaleWithTheMonitorsDpi)
{
    // The places of the form at 96 dots per inch: left, top, width, height.
    const struct
    {
        Control control;
        RECT place;
    } designed[] = {
            {Control::Button2, {208, 6, 75, 25}},   {Control::Stop, {300, 6, 75, 25}},
            {Control::Button1, {392, 6, 75, 25}},   {Control::CbPath, {208, 47, 97, 17}},
            {Control::EFileType, {160, 8, 33, 21}}, {Control::CbSpace, {312, 47, 145, 17}},
            {Control::EditS, {62, 43, 17, 21}},     {Control::EditG, {94, 43, 17, 21}},
            {Control::EditH, {128, 43, 17, 21}},    {Control::EditSpace, {168, 43, 17, 21}},
            {Control::Label1, {8, 51, 47, 13}},
    };
    ChangeDpi(96);
    const int rowHeightAt96 = m_window->View().RowHeight();

    for (const UINT dpi : {192u, 144u, 96u}) {
        SCOPED_TRACE(dpi);
        ChangeDpi(dpi);
        ASSERT_EQ(m_window->Dpi(), dpi);
        const auto scaled
                = [dpi](int pixels) { return ::MulDiv(pixels, static_cast<int>(dpi), 96); };

        // The window takes the suggested size, as far as the screen has room for it.
        RECT bounds {};
        ::GetWindowRect(m_window->Handle(), &bounds);
        EXPECT_EQ(bounds.right - bounds.left,
                  std::min(scaled(928), ::GetSystemMetrics(SM_CXMAXTRACK)));
        EXPECT_EQ(bounds.bottom - bounds.top,
                  std::min(scaled(612), ::GetSystemMetrics(SM_CYMAXTRACK)));
        for (const auto &d : designed) {
            const RECT place = PlaceOf(d.control);
            EXPECT_EQ(place.left, scaled(d.place.left)) << static_cast<int>(d.control);
            EXPECT_EQ(place.top, scaled(d.place.top)) << static_cast<int>(d.control);
            EXPECT_EQ(place.right, scaled(d.place.right)) << static_cast<int>(d.control);
            EXPECT_EQ(place.bottom, scaled(d.place.bottom)) << static_cast<int>(d.control);
        }
        const RECT drives = PlaceOf(Control::DriveComboBox1);
        EXPECT_EQ(drives.left, scaled(8));
        EXPECT_EQ(drives.top, scaled(9));
        EXPECT_EQ(drives.right, scaled(145));

        // Panel1 is as much higher; Panel4 keeps its left edge and the window's right edge.
        RECT client {};
        ::GetClientRect(m_window->Handle(), &client);
        EXPECT_EQ(PlaceOf(Control::Panel1).bottom, scaled(81));
        const RECT panel4 = PlaceOf(Control::Panel4);
        EXPECT_EQ(panel4.left, scaled(488));
        EXPECT_EQ(panel4.left + panel4.right, client.right - scaled(1));
        const RECT panel3 = PlaceOf(Control::Panel3);
        EXPECT_EQ(panel3.top, scaled(81));
        EXPECT_EQ(panel3.bottom, client.bottom - scaled(81));

        // Panel2, the splitter and the view side by side inside Panel3's bevel.
        const int bevel = scaled(1);
        EXPECT_EQ(m_window->Panel2Width(), scaled(185));
        EXPECT_EQ(PlaceOf(Control::Panel2).right, scaled(185));
        EXPECT_EQ(PlaceOf(Control::Splitter1).left, bevel + scaled(185));
        EXPECT_EQ(PlaceOf(Control::Splitter1).right, scaled(3));
        EXPECT_EQ(PlaceOf(Control::RichEdit1).left, bevel + scaled(185) + scaled(3));

        // The fonts and the choosers' rows.
        EXPECT_EQ(FontHeight(m_window->ControlFont()), -scaled(12));
        EXPECT_EQ(FontHeight(reinterpret_cast<HFONT>(
                          ::SendMessageW(Item(Control::Button2), WM_GETFONT, 0, 0))),
                  -scaled(12));
        EXPECT_EQ(FontHeight(m_window->View().Font()), -scaled(12));
        if (dpi > 96)
            EXPECT_GT(m_window->View().RowHeight(), rowHeightAt96);
        else
            EXPECT_EQ(m_window->View().RowHeight(), rowHeightAt96);
        EXPECT_EQ(::SendMessageW(Item(Control::DirectoryListBox1), LB_GETITEMHEIGHT, 0, 0),
                  scaled(16));
        EXPECT_EQ(::SendMessageW(Item(Control::DriveComboBox1), CB_GETITEMHEIGHT, 0, 0),
                  scaled(16));

        // The splitter closes Panel2 at the scaled 30 pixels or less and keeps the view's least
        // width, scaled too.
        const int least = scaled(winapp::kSplitterMinSize);
        DragPanel2To(least + 1, bevel);
        EXPECT_EQ(m_window->Panel2Width(), least + 1);
        DragPanel2To(least, bevel);
        EXPECT_EQ(m_window->Panel2Width(), 0);
        EXPECT_FALSE(::IsWindowVisible(Item(Control::Panel2)));
        DragPanel2To(100000, bevel);
        EXPECT_EQ(m_window->Panel2Width(), client.right - 2 * bevel - scaled(3) - least);
        DragPanel2To(scaled(185), bevel);
        EXPECT_EQ(m_window->Panel2Width(), scaled(185));
        EXPECT_TRUE(::IsWindowVisible(Item(Control::Panel2)));
    }
}

TEST_F(DpiTest, ListingShownAtAScaledDpiKeepsItsLines)
{
    TempTree tree;
    tree.File("a.txt");
    tree.File("子目录/b.txt");
    Choose(tree.Root());
    Click(Control::Button2);
    const std::vector<std::string> before = Lines();
    const std::uint64_t rowsBefore = m_window->View().RowCount();
    ChangeDpi(192);
    EXPECT_EQ(Lines(), before);
    // Wrapped anew at the larger font: never fewer rows than lines.
    EXPECT_GE(m_window->View().RowCount(), before.size());
    ChangeDpi(96);
    EXPECT_EQ(m_window->View().RowCount(), rowsBefore);
    EXPECT_TRUE(m_errors.empty());
}

} // namespace
} // namespace tresvane::testing
