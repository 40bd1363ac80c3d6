// Painting the output view on Windows: the rows on screen the view control gives, with the
// selection and the matches of the find, the caret, the off-screen copy, and the scroll bars.

#include "app_win/output_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace tresvane::winapp {
namespace {

// The background of a match of the find: a light amber that dark text stays readable on.
constexpr COLORREF kFoundColour = RGB(255, 214, 102);

const wchar_t *Wide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

int Units(const std::u16string &text)
{
    return static_cast<int>(text.size());
}

} // namespace

HDC OutputView::BackBuffer(HDC dc, const RECT &client)
{
    // Kept between paints: a new bitmap for every paint costs more than the painting of a page
    // (fresh memory, cleared page by page).
    const SIZE size {std::max(1L, client.right), std::max(1L, client.bottom)};
    if (m_buffer && m_bufferSize.cx == size.cx && m_bufferSize.cy == size.cy)
        return m_buffer;
    if (!m_buffer) {
        m_buffer = ::CreateCompatibleDC(dc);
    } else {
        ::SelectObject(m_buffer, m_bufferOldBitmap);
        ::DeleteObject(m_bufferBitmap);
    }
    m_bufferBitmap = ::CreateCompatibleBitmap(dc, size.cx, size.cy);
    m_bufferOldBitmap = ::SelectObject(m_buffer, m_bufferBitmap);
    m_bufferSize = size;
    return m_buffer;
}

void OutputView::UpdateScrollBars()
{
    if (!m_window)
        return;
    m_viewport.UpdateExtent();
    const std::uint64_t rows = RowCount();
    SetScrollBar(SB_VERT,
                 static_cast<int>(std::min<std::uint64_t>(rows > 0 ? rows - 1 : 0, INT_MAX)),
                 static_cast<UINT>(std::min<std::uint64_t>(PageRows(), INT_MAX)),
                 static_cast<int>(std::min<std::uint64_t>(TopRow(), INT_MAX)));

    const int textWidth = m_wrap ? 0 : static_cast<int>(std::ceil(m_layout.Rows().MaxWidth()));
    const int visible = std::max(1, m_viewport.Width() - 2 * kMargin);
    SetScrollBar(SB_HORZ, textWidth > visible ? textWidth : 0, static_cast<UINT>(visible),
                 m_viewport.Left());
}

void OutputView::SetScrollBar(int bar, int max, UINT page, int position)
{
    ScrollBarState &last = m_scrollBars[bar == SB_VERT ? 1 : 0];
    if (last.max == max && last.page == page && last.position == position)
        return;
    last = {max, page, position};
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = max;
    info.nPage = page;
    info.nPos = position;
    // Drawing a scroll bar is slow under wine, a round trip to the server for each of its parts,
    // and on a long listing most changes move the thumb by less than a pixel: the bar is drawn
    // again only when its thumb, its arrows or its place changed.
    const LONG object = bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL;
    SCROLLBARINFO before {};
    before.cbSize = sizeof before;
    const bool known = ::GetScrollBarInfo(m_window, object, &before) != FALSE;
    ::SetScrollInfo(m_window, bar, &info, FALSE);
    SCROLLBARINFO after {};
    after.cbSize = sizeof after;
    if (!known || !::GetScrollBarInfo(m_window, object, &after)) {
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return;
    }
    if (::EqualRect(&before.rcScrollBar, &after.rcScrollBar)
        && before.xyThumbTop == after.xyThumbTop && before.xyThumbBottom == after.xyThumbBottom
        && std::equal(std::begin(before.rgstate), std::end(before.rgstate),
                      std::begin(after.rgstate))) {
        return;
    }
    // The bar's place in client coordinates (outside the client area): its frame is drawn anew.
    RECT area {};
    ::UnionRect(&area, &before.rcScrollBar, &after.rcScrollBar);
    ::MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT *>(&area), 2);
    ::RedrawWindow(m_window, &area, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

void OutputView::Paint(HDC dc, const RECT &area)
{
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ oldFont = ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    // The lines on screen get their exact rows first; the rows above them do not move.
    m_viewport.SettleOnScreen();
    const std::vector<text::ScreenRow> rows = m_viewport.RowsOnScreen(
            area.top, area.bottom - 1, m_selection, m_found.FindsNothing() ? nullptr : &m_found);
    for (const text::ScreenRow &row : rows)
        PaintRow(dc, row);
    // The caret, or where a drag over the view would drop its text.
    if (m_dropAt || ::GetFocus() == m_window) {
        const auto [x, y] = m_viewport.PointOf(m_dropAt.value_or(m_selection.cursor));
        if (y >= kMargin && y < area.bottom) {
            const int left = static_cast<int>(std::floor(x));
            const int top = static_cast<int>(y);
            const RECT caret {left, top, left + 1, top + m_rowHeight};
            ::FillRect(dc, &caret, ::GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    ::SelectObject(dc, oldFont);
}

void OutputView::PaintRow(HDC dc, const text::ScreenRow &row)
{
    const int left = kMargin - m_viewport.Left();
    const int y = static_cast<int>(row.y);
    // The matches of the find under the text, the selection over them.
    if (!row.matches.empty()) {
        HBRUSH found = ::CreateSolidBrush(kFoundColour);
        for (const text::ScreenRow::Span &match : row.matches) {
            const RECT box {static_cast<int>(std::floor(match.left)), y,
                            static_cast<int>(std::ceil(match.right)), y + m_rowHeight};
            ::FillRect(dc, &box, found);
        }
        ::DeleteObject(found);
    }
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::TextOutW(dc, left, y, Wide(row.shown), Units(row.shown));
    if (!row.selected)
        return;
    const RECT box {static_cast<int>(std::floor(row.selected->left)), y,
                    static_cast<int>(std::ceil(row.selected->right)), y + m_rowHeight};
    ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    ::ExtTextOutW(dc, left, y, ETO_CLIPPED | ETO_OPAQUE, &box, Wide(row.shown),
                  static_cast<UINT>(row.shown.size()), nullptr);
}

} // namespace tresvane::winapp
