// Editing in the output view on Windows: the keys and characters that change the text, the
// clipboard's cut and paste, the input method's result, OLE drops and the context menu, each
// turned into an edit command of the text model and shown once it changed the text.

#include "app_win/clipboard_text.h"
#include "app_win/drop_target.h"
#include "app_win/output_view.h"
#include "app_win/view_automation.h"
#include "text/edit_commands.h"
#include "text/edit_layer.h"
#include "text/typed_text.h"

#include <cmath>
#include <stdexcept>
#include <windowsx.h>

namespace tresvane::winapp {
namespace {

bool KeyDown(int key)
{
    return ::GetKeyState(key) < 0;
}

// The control characters that WM_CHAR brings for Ctrl and a letter.
constexpr wchar_t kCtrlA = 0x01;
constexpr wchar_t kCtrlC = 0x03;
constexpr wchar_t kCtrlV = 0x16;
constexpr wchar_t kCtrlX = 0x18;
constexpr wchar_t kCtrlY = 0x19;
constexpr wchar_t kCtrlZ = 0x1A;

} // namespace

void OutputView::StartInput()
{
    UseImeCalls({});
    DropHandlers handlers;
    handlers.over = [this](POINT at) {
        m_dropAt = PositionAt(at.x, at.y);
        ::InvalidateRect(m_window, nullptr, FALSE);
    };
    handlers.leave = [this] {
        m_dropAt.reset();
        ::InvalidateRect(m_window, nullptr, FALSE);
    };
    handlers.drop = [this](std::u16string text, POINT at) {
        ::SetFocus(m_window);
        InsertText(text, PositionAt(at.x, at.y));
    };
    try {
        m_drop = std::make_unique<DropRegistration>(m_window, std::move(handlers));
    } catch (const std::runtime_error &) {
        // OLE is not initialised on this thread (a program that did not call OleInitialize):
        // the view edits all the same, but takes no drops.
    }
}

void OutputView::UseImeCalls(ImeInput::ContextCalls calls)
{
    // The input method's result is typed text.
    m_ime = std::make_unique<ImeInput>(
            m_window, [this] { return Caret(); },
            [this](std::u16string_view text) { TypeText(text); }, std::move(calls));
}

IDropTarget *OutputView::OleDropTarget() const noexcept
{
    return m_drop ? &m_drop->Target() : nullptr;
}

ImeCaret OutputView::Caret()
{
    const auto [x, y] = m_viewport.PointOf(m_selection.cursor);
    return {{static_cast<LONG>(std::floor(x)), static_cast<LONG>(y)}, m_rowHeight, m_font};
}

std::optional<LRESULT> OutputView::OnEditMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_ime) {
        if (const auto answer = m_ime->OnMessage(message, wParam, lParam))
            return answer;
    }
    switch (message) {
    case WM_CHAR:
        OnCharacter(static_cast<wchar_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        if (OnEditKey(wParam))
            return 0;
        return std::nullopt;
    case WM_UNDO:
        Undo();
        return TRUE;
    case WM_CUT:
        Cut();
        return 0;
    case WM_COPY:
        Copy();
        return 0;
    case WM_PASTE:
        Paste();
        return 0;
    case WM_CLEAR:
        DeleteSelection();
        return 0;
    case WM_KEYUP:
        // The menu key opens the menu when it is released, as Windows' default procedure does
        // (wine's does not): here, and not there too.
        if (wParam != VK_APPS)
            return std::nullopt;
        OpenMenu(-1);
        return 0;
    case WM_CONTEXTMENU:
        OpenMenu(lParam);
        return 0;
    case WM_DESTROY:
        if (m_drop)
            m_drop->Revoke();
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void OutputView::OnCharacter(wchar_t character)
{
    const auto unit = static_cast<char16_t>(character);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        // The first half of a character beyond the basic plane: the second follows.
        m_highSurrogate = unit;
        return;
    }
    const char16_t high = std::exchange(m_highSurrogate, 0);
    if (unit >= 0xDC00 && unit <= 0xDFFF && high != 0) {
        const char16_t pair[] = {high, unit};
        TypeText({pair, 2});
        return;
    }
    // A first half that no second half followed is a character the code page lacks.
    if (high != 0)
        ::MessageBeep(MB_OK);
    switch (character) {
    case kCtrlA:
        SelectAll();
        return;
    case kCtrlC:
        Copy();
        return;
    case kCtrlV:
        Paste();
        return;
    case kCtrlX:
        Cut();
        return;
    case kCtrlY:
        Redo();
        return;
    case kCtrlZ:
        if (KeyDown(VK_SHIFT))
            Redo();
        else
            Undo();
        return;
    default:
        break;
    }
    // Enter, Backspace and Ctrl+Backspace come as keys (OnEditKey); other control characters
    // type nothing.
    if (unit < 0x20 || unit == 0x7F)
        return;
    TypeText({&unit, 1});
}

bool OutputView::OnEditKey(WPARAM key)
{
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    switch (key) {
    case VK_RETURN:
        Run(text::NewLine);
        return true;
    case VK_BACK:
        Run(control ? text::DeleteWordBefore : text::Backspace);
        return true;
    case VK_DELETE:
        if (shift && !control)
            Cut();
        else
            Run(control ? text::DeleteWordAfter : text::Delete);
        return true;
    case VK_INSERT:
        if (shift && !control) {
            Paste();
            return true;
        }
        return false; // Ctrl+Insert copies with the caret's keys
    default:
        return false;
    }
}

void OutputView::Run(
        const std::function<text::EditResult(text::EditLayer &, const text::Selection &)> &command)
{
    // The lines a walk holds back come into the text first, so that the capacity counts them.
    ShowNewRows();
    if (m_capacity)
        Text().SetCapacity(m_capacity());
    const text::EditResult result = command(Text(), m_selection);
    if (result.outcome == text::EditOutcome::Refused) {
        ::MessageBeep(MB_OK);
        return;
    }
    if (result.outcome == text::EditOutcome::Nothing)
        return;
    m_selection = result.selection;
    m_goalX = -1;
    m_highSurrogate = 0;
    StartSettling();
    EnsureCursorVisible();
    ::InvalidateRect(m_window, nullptr, FALSE);
    if (m_automation)
        m_automation->TextEdited();
    if (m_ime)
        m_ime->CaretMoved();
    if (m_edited)
        m_edited();
}

void OutputView::TypeText(std::u16string_view typed)
{
    const text::IncomingText incoming = text::FromUtf16(typed);
    if (incoming.lacking > 0) {
        ::MessageBeep(MB_OK);
        return;
    }
    Run([&incoming](text::EditLayer &layer, const text::Selection &selection) {
        return text::TypeText(layer, selection, incoming.bytes);
    });
}

void OutputView::InsertText(std::u16string_view inserted, std::optional<text::TextPosition> at)
{
    const text::IncomingText incoming = text::PastedFromUtf16(inserted);
    if (incoming.lacking > 0 && m_askLossy && !m_askLossy(incoming.lacking, incoming.firstLacking))
        return;
    Run([&incoming, at](text::EditLayer &layer, const text::Selection &selection) {
        if (at)
            return text::Drop(layer, selection, *at, incoming.bytes);
        return text::Paste(layer, selection, incoming.bytes);
    });
}

void OutputView::Cut()
{
    if (m_selection.Empty())
        return;
    const std::wstring selected = SelectedText();
    if (!WriteClipboardText(
                m_window, {reinterpret_cast<const char16_t *>(selected.data()), selected.size()})) {
        // The clipboard is held elsewhere: the text stays, as it could not be kept.
        ::MessageBeep(MB_OK);
        return;
    }
    DeleteSelection();
}

void OutputView::Paste()
{
    if (const std::optional<std::u16string> text = ReadClipboardText(m_window))
        InsertText(*text);
}

void OutputView::DeleteSelection()
{
    Run(text::RemoveSelection);
}

void OutputView::Undo()
{
    Run(text::Undo);
}

void OutputView::Redo()
{
    Run(text::Redo);
}

void OutputView::OpenMenu(LPARAM at)
{
    const auto [x, y] = m_viewport.PointOf(m_selection.cursor);
    const POINT caret {static_cast<LONG>(std::floor(x)), static_cast<LONG>(y) + m_rowHeight};
    RunCommand(ShowEditMenu(m_window, EditMenuPoint(m_window, at, caret), MenuState()));
}

EditMenuState OutputView::MenuState() const
{
    EditMenuState state;
    state.canUndo = Text().CanUndo();
    state.canRedo = Text().CanRedo();
    state.hasSelection = !m_selection.Empty();
    state.clipboardHasText = ClipboardHasText();
    state.hasText = !Text().Empty();
    return state;
}

void OutputView::RunCommand(EditCommand command)
{
    switch (command) {
    case EditCommand::None:
        return;
    case EditCommand::Undo:
        Undo();
        return;
    case EditCommand::Redo:
        Redo();
        return;
    case EditCommand::Cut:
        Cut();
        return;
    case EditCommand::Copy:
        Copy();
        return;
    case EditCommand::Paste:
        Paste();
        return;
    case EditCommand::Delete:
        DeleteSelection();
        return;
    case EditCommand::SelectAll:
        SelectAll();
        return;
    case EditCommand::Find:
    case EditCommand::FindNext:
    case EditCommand::FindPrevious:
    case EditCommand::GoToLine:
        if (m_windowCommand)
            m_windowCommand(command);
        return;
    }
}

} // namespace tresvane::winapp
