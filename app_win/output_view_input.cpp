// Input to the output view on Windows: the caret's keys, the scroll bars' requests, the mouse's
// places, and the selection copied to the clipboard (the keys that edit: output_view_edit.cpp).

#include "app_win/clipboard_text.h"
#include "app_win/output_view.h"
#include "app_win/view_automation.h"
#include "text/edit_commands.h"

#include <algorithm>
#include <climits>

namespace tresvane::winapp {
namespace {

// Turns caret keys and scroll bar requests into moves of the selection and the viewport, and puts
// the selected text on the clipboard. A key becomes a caret move that the text layer works out
// from the layout, the selection and a remembered x. A scroll request is worked out as a new
// position, in rows or pixels, before the view is moved to it.
bool KeyDown(int key)
{
    return ::GetKeyState(key) < 0;
}

} // namespace

void OutputView::ScrollHorizontally(int x)
{
    m_viewport.ScrollLeftTo(x);
    UpdateScrollBars();
    ::InvalidateRect(m_window, nullptr, FALSE);
}

void OutputView::OnScroll(int bar, WPARAM request)
{
    SCROLLINFO info {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(m_window, bar, &info);
    // The vertical bar counts rows and the horizontal one pixels, so a line step sideways is one
    // row height in pixels.
    const std::int64_t line = bar == SB_VERT ? 1 : m_rowHeight;
    const std::int64_t page = bar == SB_VERT ? static_cast<std::int64_t>(PageRows())
                                             : static_cast<std::int64_t>(info.nPage);
    std::int64_t position
            = bar == SB_VERT ? static_cast<std::int64_t>(TopRow()) : m_viewport.Left();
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
        // The track position comes from SCROLLINFO with 32 bits; the message itself carries only
        // 16, too few beyond row 65535.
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
    // From row 3, a page up of 20 rows gives -17, which becomes 0 here; cast to unsigned
    // unclamped, it would be a huge row.
    position = std::max<std::int64_t>(0, position);
    if (bar == SB_VERT)
        ScrollToRow(static_cast<std::uint64_t>(position));
    else
        ScrollHorizontally(static_cast<int>(std::min<std::int64_t>(position, INT_MAX)));
}

// Each line feed gains a carriage return, as Windows clipboard text expects: "a\nb", 3 units,
// becomes 4. The reserve is thus only a lower bound. Cut uses this text too.
std::wstring OutputView::SelectedText() const
{
    const std::u16string text = m_selection.Text(Text());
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
    // An empty selection leaves the clipboard's present contents alone.
    if (m_selection.Empty())
        return;
    const std::wstring text = SelectedText();
    WriteClipboardText(m_window, {reinterpret_cast<const char16_t *>(text.data()), text.size()});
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
    // The goal x goes in and the step's own comes back, to be handed to the next move; an edit
    // resets it to -1 in Run.
    const text::CaretStep step = text::MoveCaret(m_layout, m_selection, move, extend, m_goalX,
                                                 static_cast<std::int64_t>(PageRows()));
    m_selection = step.selection;
    m_goalX = step.goalX;
    SelectionMoved();
}

void OutputView::MoveCursorTo(text::TextPosition to, bool extend)
{
    // The anchor comes first, the cursor second: without extend both are the new place, which
    // leaves the selection empty.
    SetSelection({extend ? m_selection.anchor : to, to});
}

} // namespace tresvane::winapp
