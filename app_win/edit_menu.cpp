// The output view's context menu on Windows: its items in the window's words with their keys,
// each enabled as the view's state allows, opened where the mouse or the caret is.

#include "app_win/edit_menu.h"

#include "platform/codepage.h"
#include "session/messages.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <windowsx.h>

namespace tresvane::winapp {
namespace {

struct Item
{
    EditCommand command; // None: a separator
    std::string_view text;
    std::string_view keys;
};

constexpr Item kItems[] = {
        {EditCommand::Undo, session::kUndoCommand, "Ctrl+Z"},
        {EditCommand::Redo, session::kRedoCommand, "Ctrl+Y"},
        {EditCommand::None, {}, {}},
        {EditCommand::Cut, session::kCutCommand, "Ctrl+X"},
        {EditCommand::Copy, session::kCopyCommand, "Ctrl+C"},
        {EditCommand::Paste, session::kPasteCommand, "Ctrl+V"},
        {EditCommand::Delete, session::kDeleteCommand, "Del"},
        {EditCommand::None, {}, {}},
        {EditCommand::SelectAll, session::kSelectAllCommand, "Ctrl+A"},
        {EditCommand::None, {}, {}},
        {EditCommand::Find, session::kFindCommand, "Ctrl+F"},
        {EditCommand::FindNext, session::kFindNextCommand, "F3"},
        {EditCommand::FindPrevious, session::kFindPreviousCommand, "Shift+F3"},
        {EditCommand::GoToLine, session::kGoToLineCommand, "Ctrl+G"},
};

bool Enabled(EditCommand command, const EditMenuState &state)
{
    switch (command) {
    case EditCommand::Undo:
        return state.canUndo;
    case EditCommand::Redo:
        return state.canRedo;
    case EditCommand::Cut:
    case EditCommand::Copy:
    case EditCommand::Delete:
        return state.hasSelection;
    case EditCommand::Paste:
        return state.clipboardHasText;
    case EditCommand::SelectAll:
        return state.hasText;
    default:
        return true;
    }
}

} // namespace

HMENU CreateEditMenu(const EditMenuState &state)
{
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return nullptr;
    for (const Item &item : kItems) {
        BOOL added = FALSE;
        if (item.command == EditCommand::None) {
            added = ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            std::string text(item.text);
            text += '\t';
            text += item.keys;
            const auto flags = static_cast<UINT>(
                    MF_STRING | (Enabled(item.command, state) ? MF_ENABLED : MF_GRAYED));
            added = ::AppendMenuW(menu, flags, static_cast<UINT_PTR>(item.command),
                                  platform::NativeFromUtf8(text).c_str());
        }
        if (!added) {
            ::DestroyMenu(menu);
            return nullptr;
        }
    }
    return menu;
}

POINT EditMenuPoint(HWND window, LPARAM lParam, POINT caret)
{
    const POINT mouse {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (mouse.x != -1 || mouse.y != -1)
        return mouse;
    RECT client {};
    ::GetClientRect(window, &client);
    POINT at {std::clamp(caret.x, client.left, std::max(client.left, client.right - 1)),
              std::clamp(caret.y, client.top, std::max(client.top, client.bottom - 1))};
    ::ClientToScreen(window, &at);
    return at;
}

EditCommand ShowEditMenu(HWND owner, POINT at, const EditMenuState &state)
{
    HMENU menu = CreateEditMenu(state);
    if (!menu)
        return EditCommand::None;
    // The owner in front, or the menu would not close when the user clicks elsewhere.
    ::SetForegroundWindow(owner);
    const BOOL chosen = ::TrackPopupMenu(
            menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
            at.x, at.y, 0, owner, nullptr);
    ::DestroyMenu(menu);
    // The menu's own loop has ended: the owner's next message comes at once.
    ::PostMessageW(owner, WM_NULL, 0, 0);
    return static_cast<EditCommand>(chosen);
}

} // namespace tresvane::winapp
