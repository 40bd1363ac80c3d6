// The output view on Windows: its window and messages, its font, its lines' pace and rows, the
// selection, and the view control it scrolls by rows. Its units: output_view.cpp (this),
// output_view_paint.cpp (painting and the scroll bars), output_view_input.cpp (the caret's keys,
// scrolling and copying), output_view_edit.cpp (editing).

#include "app_win/output_view.h"

#include "app_win/automation_api.h"
#include "app_win/drop_target.h"
#include "app_win/view_automation.h"
#include "text/find_steps.h"
#include "text/narrow_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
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
// The timer that shows the lines a walk's pace held back.
constexpr UINT_PTR kRefreshTimer = 2;
// Rows scrolled by one notch of the wheel.
constexpr int kWheelRows = 3;
// The face the DC's font really has.
std::wstring FaceOf(HFONT font)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The face can only be asked of a DC that holds the font; the old object goes back in before
    // the DC is deleted.
    const HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return face;
}

} // namespace

// CreateFontW substitutes another face silently when the wanted one is missing, so the font is
// made first and then asked which face it got. The caller owns the result.
HFONT OutputView::CreateViewFont(UINT dpi)
{
    // A negative height sets the character height without the internal leading: -12 at 96 DPI, -18
    // at 144 DPI.
    const int height = -::MulDiv(12, static_cast<int>(dpi), 96);
    HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               FIXED_PITCH | FF_MODERN, L"宋体");
    const std::wstring face = FaceOf(font);
    // The same font reports its Chinese or its English name, depending on the system's language.
    if (face == L"宋体" || face == L"SimSun")
        return font;
    ::DeleteObject(font);
    // No 宋体: the system's fixed-pitch font of the same height for the character set.
    return ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         FIXED_PITCH | FF_MODERN, nullptr);
}

// Takes ownership of `font`. It is selected into the measuring DC before the old one is deleted,
// because a font still selected in a DC must not be deleted.
void OutputView::UseFont(HFONT font)
{
    ::SelectObject(m_measureDc, font);
    if (m_font)
        ::DeleteObject(m_font);
    m_font = font;
    TEXTMETRICW metrics {};
    ::GetTextMetricsW(m_measureDc, &metrics);
    // At least 1, since PageRows and PositionAt divide by it.
    m_rowHeight = std::max(1, static_cast<int>(metrics.tmHeight));
}

void OutputView::SetDpi(UINT dpi)
{
    UseFont(CreateViewFont(dpi));
    m_viewport.SetRowHeight(m_rowHeight);
    m_layout.Remeasure([this](std::u16string_view character) { return Measure(character); });
    m_viewport.ScrollLeftTo(0);
    m_viewport.Rewrap();
    StartSettling();
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

OutputView::OutputView(HWND parent, int id)
    : m_layout(m_store, [this](std::u16string_view character) { return Measure(character); })
    , m_viewport(m_layout, text::ScrollUnit::Row, kMargin)
{
    m_measureDc = ::CreateCompatibleDC(nullptr);
    UseFont(CreateViewFont());
    m_viewport.SetRowHeight(m_rowHeight);
    m_layout.SetRowsChangedHandler([this] { ::PostMessageW(m_window, kRowsChanged, 0, 0); });
    m_layout.SetChangeListener([this](const text::LineChange &change) {
        if (m_automation)
            m_automation->TextChanged(change);
        if (m_textChanged)
            m_textChanged(change);
    });

    RegisterOwnedClass(kViewClass, IDC_IBEAM, nullptr, CS_DBLCLKS);
    CreateOwned(WS_EX_CLIENTEDGE, kViewClass, L"",
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL, RECT {}, parent,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    StartInput();
    UpdateScrollBars();
}

OutputView::~OutputView()
{
    if (m_automation)
        m_automation->Disconnect();
    if (m_drop)
        m_drop->Revoke();
    if (m_buffer) {
        ::SelectObject(m_buffer, m_bufferOldBitmap);
        ::DeleteObject(m_bufferBitmap);
        ::DeleteDC(m_buffer);
    }
    // The window goes before its font and its DCs, hearing nothing more of the view.
    DestroyOwned();
    ::DeleteDC(m_measureDc);
    ::DeleteObject(m_font);
}

// Width in whole pixels of one character, which may take two UTF-16 units; 0 if the measuring
// fails.
double OutputView::Measure(std::u16string_view character) const
{
    SIZE size {};
    ::GetTextExtentPoint32W(m_measureDc, reinterpret_cast<const wchar_t *>(character.data()),
                            static_cast<int>(character.size()), &size);
    return size.cx;
}

LRESULT OutputView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = OnEditMessage(message, wParam, lParam))
        return *answer;
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter breaks the line, not the dialog's default button.
        const auto *keys = reinterpret_cast<const MSG *>(lParam);
        const bool enter = keys && keys->message == WM_KEYDOWN && keys->wParam == VK_RETURN;
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (enter ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SIZE: {
        RECT client {};
        ::GetClientRect(m_window, &client);
        m_viewport.Resize(client.right, client.bottom);
        StartSettling();
        UpdateScrollBars();
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    }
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
    case WM_PRINTCLIENT: {
        RECT client {};
        ::GetClientRect(m_window, &client);
        Paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_SETFOCUS:
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        // Typing after the focus comes back is a new undo step.
        text::EndStep(Text());
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        // Shift+F10 opens the context menu through the default procedure (the menu key as it
        // is released: OnEditMessage).
        if (wParam == VK_APPS || wParam == VK_F10)
            return ::DefWindowProcW(m_window, message, wParam, lParam);
        OnKey(wParam);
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
        const auto top = static_cast<std::int64_t>(TopRow()) - rows;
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
        if (at.line < Text().LineCount()) {
            const auto [first, last] = text::WordAt(Text().Line(at.line).Bytes(), at.offset);
            SetSelection({{at.line, first}, {at.line, last}});
        }
        return 0;
    }
    case WM_RBUTTONDOWN: {
        // A click outside the selection puts the caret there, as the menu's commands then act.
        ::SetFocus(m_window);
        const text::TextPosition at = PositionAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (at < m_selection.Start() || at > m_selection.End())
            MoveCursorTo(at, false);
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
        else if (wParam == kRefreshTimer)
            ShowNewRows();
        return 0;
    case kRowsChanged:
        UpdateScrollBars();
        ::InvalidateRect(m_window, nullptr, FALSE);
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

std::pair<std::size_t, std::uint64_t> OutputView::TopLineAndRow()
{
    return m_viewport.TopLineAndRow();
}

ViewAutomation &OutputView::Automation()
{
    // Made at the first request, so a view that no accessibility client asks about goes without
    // it.
    if (!m_automation)
        m_automation = std::make_unique<ViewAutomation>(*this);
    return *m_automation;
}

void OutputView::StartSettling()
{
    if (!m_layout.Rows().Settled() && !m_pace.Busy())
        ::SetTimer(m_window, kSettleTimer, kSettlePeriodMs, nullptr);
}

void OutputView::SettleSome()
{
    // The top line stays where it is on screen, or the end in sight while the view follows it.
    const text::Viewport::Place place = m_viewport.TakePlace();
    const bool settled
            = m_pace.Busy()
              || m_layout.Rows().SettleUntil(Text(), m_layout.Widths(),
                                             std::chrono::steady_clock::now() + kSettleSlice);
    if (settled)
        ::KillTimer(m_window, kSettleTimer);
    m_viewport.UpdateExtent();
    m_viewport.KeepPlace(place);
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::SetLineWrap(bool wrap)
{
    m_wrap = wrap;
    m_viewport.SetWrap(wrap);
    StartSettling();
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::LinesAppended()
{
    const auto now = std::chrono::steady_clock::now();
    if (const auto wait = m_pace.Wait(now)) {
        // Shown when the interval is over, or when the walk ends; the timer is set once a wait
        // (each call to the system costs a walk under wine a round trip).
        if (!m_refreshPending)
            ::SetTimer(m_window, kRefreshTimer, static_cast<UINT>(wait->count()), nullptr);
        m_refreshPending = true;
        return;
    }
    m_pace.Shown(now);
    ShowNewRows();
}

void OutputView::ShowNewRows()
{
    if (std::exchange(m_refreshPending, false))
        ::KillTimer(m_window, kRefreshTimer);
    // Only the walk's lines are shown here: the rows an edit changed are shown by the edit.
    const std::uint64_t caught
            = std::exchange(m_caughtStoreLength, m_store.ByteCount() + m_store.LineCount());
    m_layout.Catch();
    if (m_caughtStoreLength == caught)
        return;
    const text::Viewport::NewRows shown = m_viewport.ShowNewRows();
    if (m_automation)
        m_automation->LinesShown();
    UpdateScrollBars();
    // Only new rows that come into sight are painted.
    if (shown.inSight)
        ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::SetBusy(bool busy)
{
    m_pace.SetBusy(busy);
    if (!busy) {
        ShowNewRows();
        StartSettling();
    }
}

void OutputView::Clear()
{
    if (std::exchange(m_refreshPending, false))
        ::KillTimer(m_window, kRefreshTimer);
    m_store.Clear();
    m_layout.Clear();
    m_viewport.Clear();
    m_pace.Reset();
    m_selection = {};
    m_goalX = -1;
    m_caughtStoreLength = 0;
    m_highSurrogate = 0;
    if (m_automation)
        m_automation->Cleared();
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::ScrollToRow(std::uint64_t row)
{
    const std::int64_t before = m_viewport.Top();
    m_viewport.ScrollToRow(row);
    if (m_viewport.Top() == before)
        return;
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

text::TextPosition OutputView::PositionAt(int x, int y)
{
    return m_viewport.PositionAt(x, y);
}

void OutputView::SetSelection(const text::Selection &selection)
{
    m_selection = {m_layout.Clamp(selection.anchor), m_layout.Clamp(selection.cursor)};
    m_goalX = -1;
    SelectionMoved();
}

void OutputView::SelectionMoved()
{
    // The next edit is a new undo step, the caret is brought into sight, and those who follow
    // it are told.
    text::EndStep(Text());
    EnsureCursorVisible();
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->SelectionChanged();
    if (m_ime)
        m_ime->CaretMoved();
}

void OutputView::ShowLine(std::size_t line)
{
    m_viewport.EnsureVisible({line, 0}, text::Viewport::kContextRows);
    SetSelection({{line, 0}, {line, 0}});
}

void OutputView::ShowMatch(const text::TextMatch &match)
{
    // Both ends are brought into sight, the start last when they are far apart.
    m_viewport.EnsureVisible({match.line, match.last}, text::Viewport::kContextRows);
    m_viewport.EnsureVisible({match.line, match.first}, text::Viewport::kContextRows);
    SetSelection(text::SelectionOf(match));
}

void OutputView::SetFoundHighlight(text::SearchPattern pattern)
{
    m_found = std::move(pattern);
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::SelectAll()
{
    // The cursor goes to the end, but the view is deliberately not scrolled after it.
    m_selection = {{}, m_layout.End()};
    m_goalX = -1;
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->SelectionChanged();
}

void OutputView::EnsureCursorVisible(std::uint64_t context)
{
    m_viewport.EnsureVisible(m_selection.cursor, context);
    UpdateScrollBars();
}

} // namespace tresvane::winapp
