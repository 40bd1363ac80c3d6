#include "app_win/output_view.h"

#include "app_win/automation_api.h"
#include "app_win/panel.h"
#include "app_win/rich_editor.h"
#include "app_win/view_automation.h"
#include "text/narrow_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <shellapi.h>
#include <vector>
#include <windowsx.h>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kViewClass[] = L"TresvaneOutputView";
// Posted when a question to the layout made an estimated row count exact and it changed.
constexpr UINT kRowsChanged = WM_APP + 2;
// The timer that settles estimated row counts while the view is idle, and its step.
constexpr UINT_PTR kSettleTimer = 1;
constexpr UINT kSettlePeriodMs = 15;
constexpr std::chrono::milliseconds kSettleSlice {8};
// Rows scrolled by one notch of the wheel.
constexpr int kWheelRows = 3;

const wchar_t *Wide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}

int Length(const std::u16string &text)
{
    return static_cast<int>(text.size());
}

bool KeyDown(int key)
{
    return ::GetKeyState(key) < 0;
}

// The face the DC's font really has.
std::wstring FaceOf(HFONT font)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return face;
}

// The keyboard's and the input method's messages.
bool IsInput(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST)
           || (message >= WM_IME_STARTCOMPOSITION && message <= WM_IME_KEYLAST)
           || message == WM_IME_CHAR || message == WM_IME_KEYDOWN || message == WM_IME_KEYUP;
}

} // namespace

HFONT OutputView::CreateViewFont(UINT dpi)
{
    const int height = -::MulDiv(12, static_cast<int>(dpi), 96);
    HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               FIXED_PITCH | FF_MODERN, L"宋体");
    const std::wstring face = FaceOf(font);
    if (face == L"宋体" || face == L"SimSun")
        return font;
    ::DeleteObject(font);
    // No 宋体: the system's fixed-pitch font of the same height for the character set.
    return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         FIXED_PITCH | FF_MODERN, nullptr);
}

void OutputView::UseFont(HFONT font)
{
    ::SelectObject(m_measureDc, font);
    if (m_font)
        ::DeleteObject(m_font);
    m_font = font;
    TEXTMETRICW metrics {};
    ::GetTextMetricsW(m_measureDc, &metrics);
    m_rowHeight = std::max(1, static_cast<int>(metrics.tmHeight));
}

void OutputView::SetDpi(UINT dpi)
{
    UseFont(CreateViewFont(dpi));
    m_layout.Remeasure([this](std::u16string_view character) { return Measure(character); });
    m_left = 0;
    UpdateWrap();
    m_top = std::min(m_top, MaxTop());
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

OutputView::OutputView(HWND parent, int id)
    : m_layout(m_store, [this](std::u16string_view character) { return Measure(character); })
{
    m_measureDc = ::CreateCompatibleDC(nullptr);
    UseFont(CreateViewFont());
    m_layout.SetRowsChangedHandler([this] { ::PostMessageW(m_window, kRowsChanged, 0, 0); });

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    RegisterWindowClass(kViewClass, Procedure, IDC_IBEAM, nullptr, CS_DBLCLKS);
    ::CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    UpdateScrollBars();
}

OutputView::~OutputView()
{
    if (m_automation)
        m_automation->Disconnect();
    if (m_buffer) {
        ::SelectObject(m_buffer, m_bufferOldBitmap);
        ::DeleteObject(m_bufferBitmap);
        ::DeleteDC(m_buffer);
    }
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
    ::DeleteDC(m_measureDc);
    ::DeleteObject(m_font);
}

double OutputView::Measure(std::u16string_view character) const
{
    SIZE size {};
    ::GetTextExtentPoint32W(m_measureDc, reinterpret_cast<const wchar_t *>(character.data()),
                            static_cast<int>(character.size()), &size);
    return size.cx;
}

LRESULT CALLBACK OutputView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *view = static_cast<OutputView *>(
                reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        view->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto *view = reinterpret_cast<OutputView *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!view)
        return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        view->m_window = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return view->OnMessage(message, wParam, lParam);
}

LRESULT OutputView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_forwardTo && IsInput(message))
        return ::SendMessageW(m_forwardTo, message, wParam, lParam);
    if (m_editHandler && IsChange(*this, message, wParam, lParam)) {
        // The handler may put another window in the view's place.
        const EditHandler handler = m_editHandler;
        handler(message, wParam, lParam);
        return 0;
    }
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter is a change once the view is editable.
        const auto *keys = reinterpret_cast<const MSG *>(lParam);
        const bool enter = keys && keys->message == WM_KEYDOWN && keys->wParam == VK_RETURN;
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (enter && m_editHandler ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SIZE:
        UpdateWrap();
        UpdateScrollBars();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint {};
        HDC dc = ::BeginPaint(m_window, &paint);
        RECT client {};
        ::GetClientRect(m_window, &client);
        // Drawn off screen first, so that a repaint during a walk does not flicker.
        HDC buffer = BackBuffer(dc, client);
        Paint(buffer, client);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        ::EndPaint(m_window, &paint);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_CHAR:
        if (wParam == 1) // Ctrl+A
            SelectAll();
        else if (wParam == 3) // Ctrl+C
            Copy();
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, wParam);
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, wParam);
        return 0;
    case WM_MOUSEWHEEL: {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        const auto rows = static_cast<std::int64_t>(notches) * kWheelRows;
        const auto top = static_cast<std::int64_t>(m_top) - rows;
        ScrollToRow(static_cast<std::uint64_t>(std::max<std::int64_t>(0, top)));
        return 0;
    }
    case WM_LBUTTONDOWN:
        ::SetFocus(m_window);
        MoveCursorTo(PositionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)),
                     (wParam & MK_SHIFT) != 0);
        m_selecting = true;
        ::SetCapture(m_window);
        return 0;
    case WM_MOUSEMOVE:
        if (m_selecting)
            MoveCursorTo(PositionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_selecting) {
            m_selecting = false;
            if (::GetCapture() == m_window)
                ::ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        const text::TextPosition at = PositionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (at.line < m_store.LineCount()) {
            const auto [first, last] = text::WordAt(m_store.Line(at.line).Bytes(), at.offset);
            SetSelection({{at.line, first}, {at.line, last}});
        }
        return 0;
    }
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == uia::kRootObjectId)
            return Automation().Answer(wParam, lParam);
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    case WM_DESTROY:
        if (m_automation)
            m_automation->Disconnect();
        return 0;
    case WM_TIMER:
        if (wParam == kSettleTimer)
            SettleSome();
        return 0;
    case kRowsChanged:
        UpdateScrollBars();
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void OutputView::SetEditHandler(EditHandler handler)
{
    m_editHandler = std::move(handler);
    ::DragAcceptFiles(m_window, m_editHandler ? TRUE : FALSE);
}

std::pair<std::size_t, std::uint64_t> OutputView::TopLineAndRow()
{
    const text::RowMap &rows = m_layout.Rows();
    if (rows.RowCount() == 0)
        return {0, 0};
    const std::size_t line = rows.LineAtRow(std::min(m_top, rows.RowCount() - 1));
    return {line, m_top - rows.FirstRow(line)};
}

ViewAutomation &OutputView::Automation()
{
    if (!m_automation)
        m_automation = std::make_unique<ViewAutomation>(*this);
    return *m_automation;
}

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

double OutputView::WrapWidth() const
{
    RECT client {};
    ::GetClientRect(m_window, &client);
    return std::max(1.0, static_cast<double>(client.right - 2 * kMargin));
}

std::uint64_t OutputView::PageRows() const noexcept
{
    RECT client {};
    ::GetClientRect(m_window, &client);
    return static_cast<std::uint64_t>(std::max(1L, (client.bottom - 2 * kMargin) / m_rowHeight));
}

std::uint64_t OutputView::MaxTop() const noexcept
{
    const std::uint64_t rows = RowCount();
    const std::uint64_t page = PageRows();
    return rows > page ? rows - page : 0;
}

void OutputView::UpdateWrap()
{
    text::RowMap &rows = m_layout.Rows();
    const double width = WrapWidth();
    if (rows.Wrapping() == m_wrap && (!m_wrap || rows.WrapWidth() == width))
        return;
    // The line at the top stays at the top.
    std::size_t line = 0;
    std::uint64_t within = 0;
    if (rows.RowCount() > 0) {
        line = rows.LineAtRow(std::min(m_top, rows.RowCount() - 1));
        within = m_top - rows.FirstRow(line);
    }
    rows.SetWrap(m_wrap, width);
    if (rows.LineCount() > 0) {
        const std::uint64_t inLine = std::min<std::uint64_t>(within, rows.Rows(line) - 1);
        m_top = std::min(rows.FirstRow(line) + inLine, MaxTop());
    }
    if (!rows.Settled())
        ::SetTimer(m_window, kSettleTimer, kSettlePeriodMs, nullptr);
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::SettleSome()
{
    const bool settled = m_layout.Rows().SettleUntil(
            m_store, m_layout.Widths(), std::chrono::steady_clock::now() + kSettleSlice);
    if (settled)
        ::KillTimer(m_window, kSettleTimer);
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::SetLineWrap(bool wrap)
{
    m_wrap = wrap;
    if (!wrap)
        m_left = 0;
    UpdateWrap();
    UpdateScrollBars();
}

void OutputView::LinesAppended()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_busy && m_lastRefresh && now - *m_lastRefresh < kBusyRefreshInterval)
        return; // shown at a later call, or when the walk ends
    m_lastRefresh = now;
    ShowNewRows();
}

void OutputView::ShowNewRows()
{
    const bool following = m_top >= MaxTop();
    const std::uint64_t before = RowCount();
    m_layout.Catch();
    if (RowCount() == before)
        return;
    if (following)
        m_top = MaxTop();
    if (m_automation)
        m_automation->LinesShown();
    UpdateScrollBars();
    // Only new rows that come into sight are painted.
    if (following || before < m_top + PageRows() + 1)
        ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::SetBusy(bool busy)
{
    m_busy = busy;
    m_lastRefresh.reset();
    if (!busy)
        ShowNewRows();
}

void OutputView::Clear()
{
    m_store.Clear();
    m_layout.Rows().Clear();
    m_selection = {};
    m_goalX = -1;
    m_top = 0;
    m_left = 0;
    m_lastRefresh.reset();
    if (m_automation)
        m_automation->Cleared();
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::UpdateScrollBars()
{
    if (!m_window)
        return;
    m_top = std::min(m_top, MaxTop());
    const std::uint64_t rows = RowCount();
    SetScrollBar(SB_VERT,
                 static_cast<int>(std::min<std::uint64_t>(rows > 0 ? rows - 1 : 0, INT_MAX)),
                 static_cast<UINT>(std::min<std::uint64_t>(PageRows(), INT_MAX)),
                 static_cast<int>(std::min<std::uint64_t>(m_top, INT_MAX)));

    RECT client {};
    ::GetClientRect(m_window, &client);
    const int textWidth = m_wrap ? 0 : static_cast<int>(std::ceil(m_layout.Rows().MaxWidth()));
    const int visible = std::max(1L, client.right - 2 * kMargin);
    m_left = std::max(0, std::min(m_left, textWidth - visible));
    SetScrollBar(SB_HORZ, textWidth > visible ? textWidth : 0, static_cast<UINT>(visible), m_left);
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

void OutputView::ScrollToRow(std::uint64_t row)
{
    const std::uint64_t top = std::min(row, MaxTop());
    if (top == m_top)
        return;
    m_top = top;
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::ScrollHorizontally(int x)
{
    m_left = std::max(0, x);
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::OnScroll(int bar, WPARAM request)
{
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_window, bar, &info);
    const std::int64_t line = bar == SB_VERT ? 1 : m_rowHeight;
    const std::int64_t page = bar == SB_VERT ? static_cast<std::int64_t>(PageRows())
                                             : static_cast<std::int64_t>(info.nPage);
    std::int64_t position = bar == SB_VERT ? static_cast<std::int64_t>(m_top) : m_left;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    position = std::max<std::int64_t>(0, position);
    if (bar == SB_VERT)
        ScrollToRow(static_cast<std::uint64_t>(position));
    else
        ScrollHorizontally(static_cast<int>(std::min<std::int64_t>(position, INT_MAX)));
}

text::TextPosition OutputView::PositionAt(int x, int y)
{
    const std::uint64_t rows = RowCount();
    if (rows == 0)
        return {};
    const std::int64_t offsetRows
            = static_cast<std::int64_t>(std::floor(static_cast<double>(y - kMargin) / m_rowHeight));
    const std::int64_t row = std::clamp<std::int64_t>(static_cast<std::int64_t>(m_top) + offsetRows,
                                                      0, static_cast<std::int64_t>(rows - 1));
    const text::RowBounds span = m_layout.SpanOfRow(static_cast<std::uint64_t>(row));
    return {span.line, m_layout.OffsetAtX(span, x - kMargin + m_left)};
}

void OutputView::SetSelection(const text::Selection &selection)
{
    m_selection = {m_layout.Clamp(selection.anchor), m_layout.Clamp(selection.cursor)};
    m_goalX = -1;
    EnsureCursorVisible();
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->SelectionChanged();
}

void OutputView::SelectAll()
{
    m_selection = {{}, m_layout.End()};
    m_goalX = -1;
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->SelectionChanged();
}

std::wstring OutputView::SelectedText() const
{
    const std::u16string text = m_selection.Text(m_store);
    std::wstring shown;
    shown.reserve(text.size());
    for (const char16_t unit : text) {
        if (unit == u'\n')
            shown += L'\r';
        shown += static_cast<wchar_t>(unit);
    }
    return shown;
}

void OutputView::Copy() const
{
    if (m_selection.Empty())
        return;
    const std::wstring text = SelectedText();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return;
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t *>(::GlobalLock(memory)));
    ::GlobalUnlock(memory);
    if (::OpenClipboard(m_window)) {
        ::EmptyClipboard();
        if (::SetClipboardData(CF_UNICODETEXT, memory))
            memory = nullptr; // the clipboard owns it now
        ::CloseClipboard();
    }
    if (memory)
        ::GlobalFree(memory);
}

void OutputView::OnKey(WPARAM key)
{
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    using text::CaretMove;
    switch (key) {
    case VK_LEFT:
        MoveCaret(control ? CaretMove::PreviousWord : CaretMove::PreviousChar, shift);
        break;
    case VK_RIGHT:
        MoveCaret(control ? CaretMove::NextWord : CaretMove::NextChar, shift);
        break;
    case VK_UP:
        MoveCaret(CaretMove::PreviousRow, shift);
        break;
    case VK_DOWN:
        MoveCaret(CaretMove::NextRow, shift);
        break;
    case VK_PRIOR:
        MoveCaret(CaretMove::PreviousPage, shift);
        break;
    case VK_NEXT:
        MoveCaret(CaretMove::NextPage, shift);
        break;
    case VK_HOME:
        MoveCaret(control ? CaretMove::StartOfText : CaretMove::StartOfRow, shift);
        break;
    case VK_END:
        MoveCaret(control ? CaretMove::EndOfText : CaretMove::EndOfRow, shift);
        break;
    case VK_INSERT:
        if (control)
            Copy();
        break;
    default:
        break;
    }
}

void OutputView::MoveCaret(text::CaretMove move, bool extend)
{
    const text::CaretStep step = text::MoveCaret(m_layout, m_selection, move, extend, m_goalX,
                                                 static_cast<std::int64_t>(PageRows()));
    m_selection = step.selection;
    m_goalX = step.goalX;
    EnsureCursorVisible();
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->SelectionChanged();
}

void OutputView::MoveCursorTo(text::TextPosition to, bool extend)
{
    if (!extend)
        m_selection.anchor = to;
    m_selection.cursor = to;
    m_goalX = -1;
    EnsureCursorVisible();
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->SelectionChanged();
}

void OutputView::EnsureCursorVisible()
{
    if (RowCount() == 0)
        return;
    const std::uint64_t row = m_layout.RowOf(m_selection.cursor);
    if (row < m_top)
        m_top = row;
    else if (row >= m_top + PageRows())
        m_top = row - PageRows() + 1;
    if (!m_wrap) {
        const text::RowBounds span = m_layout.SpanOf(m_selection.cursor);
        const int x
                = static_cast<int>(m_layout.XOf(span.line, span.first, m_selection.cursor.offset));
        RECT client {};
        ::GetClientRect(m_window, &client);
        const int visible = std::max(1L, client.right - 2 * kMargin);
        if (x < m_left)
            m_left = x;
        else if (x >= m_left + visible)
            m_left = x - visible + 1;
    }
    UpdateScrollBars();
}

void OutputView::Paint(HDC dc, const RECT &area)
{
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_WINDOW));
    const HGDIOBJ oldFont = ::SelectObject(dc, m_font);
    ::SetBkMode(dc, TRANSPARENT);
    text::RowMap &rows = m_layout.Rows();
    const std::uint64_t page = PageRows() + 1;
    if (rows.RowCount() > 0) {
        // The lines on screen get their exact rows first; the rows above them do not move.
        std::size_t line = rows.LineAtRow(std::min(m_top, rows.RowCount() - 1));
        if (!rows.Settled())
            m_layout.Settle(line, line + static_cast<std::size_t>(page) + 1);
        std::uint64_t row = rows.FirstRow(line);
        for (; line < rows.LineCount() && row < m_top + page; ++line) {
            const std::string_view bytes = m_store.Line(line).Bytes();
            const std::size_t count = rows.Rows(line);
            std::vector<std::size_t> breaks;
            if (count > 1)
                breaks = text::WrapLine(bytes, m_layout.Widths(), rows.WrapWidth());
            bool lineBreak = false;
            const auto selected = m_selection.InLine(line, bytes.size(), &lineBreak);
            for (std::size_t k = 0; k < count; ++k, ++row) {
                if (row < m_top)
                    continue;
                const std::size_t first = k == 0 ? 0 : breaks[k - 1];
                const std::size_t last = k < breaks.size() ? breaks[k] : bytes.size();
                const int y = kMargin + static_cast<int>(row - m_top) * m_rowHeight;
                PaintRow(dc, line, first, last, y, selected, lineBreak && k + 1 == count);
            }
        }
    }
    if (::GetFocus() == m_window) {
        const text::RowBounds span = m_layout.SpanOf(m_selection.cursor);
        const std::uint64_t row = m_layout.RowOf(m_selection.cursor);
        if (row >= m_top && row < m_top + page) {
            const int x = kMargin - m_left
                          + static_cast<int>(
                                  m_layout.XOf(span.line, span.first, m_selection.cursor.offset));
            const int y = kMargin + static_cast<int>(row - m_top) * m_rowHeight;
            const RECT caret {x, y, x + 1, y + m_rowHeight};
            ::FillRect(dc, &caret, ::GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
    ::SelectObject(dc, oldFont);
}

void OutputView::PaintRow(HDC dc, std::size_t line, std::size_t first, std::size_t last, int y,
                          std::pair<std::size_t, std::size_t> selected, bool withBreak)
{
    const std::string_view bytes = m_store.Line(line).Bytes();
    const std::u16string shown = text::Shown(bytes.substr(first, last - first));
    const int left = kMargin - m_left;
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::TextOutW(dc, left, y, Wide(shown), Length(shown));
    const std::size_t a = std::max(selected.first, first);
    const std::size_t b = std::min(selected.second, last);
    if (a >= b && !withBreak)
        return;
    const double xa = m_layout.XOf(line, first, a < b ? a : last);
    const double xb = m_layout.XOf(line, first, std::max(a, b))
                      + (withBreak ? m_layout.Widths().Width(" ") : 0);
    const RECT box {left + static_cast<int>(xa), y, left + static_cast<int>(std::ceil(xb)),
                    y + m_rowHeight};
    ::SetBkColor(dc, ::GetSysColor(COLOR_HIGHLIGHT));
    ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    ::ExtTextOutW(dc, left, y, ETO_CLIPPED | ETO_OPAQUE, &box, Wide(shown),
                  static_cast<UINT>(shown.size()), nullptr);
}

} // namespace tresvane::winapp
