#pragma once

// The output view's context menu: the commands on its text and the window's find and go-to-line
// commands, each with the keys that give it.

#include <windows.h>

namespace tresvane::winapp {

// The menu's commands, as TrackPopupMenu returns them; None when the menu was closed without a
// choice.
enum class EditCommand : UINT {
    None = 0,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    Find,
    FindNext,
    FindPrevious,
    GoToLine,
};

// What the commands may do now: undo and redo as their history allows, cut, copy and delete with
// a selection, paste with text on the clipboard, select all with any text. Find and go to line
// are always there.
struct EditMenuState
{
    bool canUndo = false;
    bool canRedo = false;
    bool hasSelection = false;
    bool clipboardHasText = false;
    bool hasText = false;
};

// The menu, in this order: 撤消 (Ctrl+Z), 重做 (Ctrl+Y), a separator, 剪切 (Ctrl+X), 复制 (Ctrl+C),
// 粘贴 (Ctrl+V), 删除 (Del), a separator, 全选 (Ctrl+A), a separator, 查找 (Ctrl+F), 查找下一个
// (F3), 查找上一个 (Shift+F3), 转到行 (Ctrl+G); each item's id its EditCommand, greyed where
// `state` does not allow it. The caller destroys it (DestroyMenu); nullptr when the system cannot
// make it.
HMENU CreateEditMenu(const EditMenuState &state);

// Where WM_CONTEXTMENU opens the menu of `window`, on the screen: at the mouse's point that
// `lParam` gives, or, when the keyboard asked (Shift+F10, the menu key: -1, -1), at `caret` (the
// foot of the caret, in client coordinates), brought inside the client area when the caret is
// scrolled out of it.
POINT EditMenuPoint(HWND window, LPARAM lParam, POINT caret);

// Opens the menu for `owner` at the screen point `at` (TrackPopupMenu with TPM_RETURNCMD) and
// returns the command chosen once it closes; None when it was closed without one or could not
// be made. The commands are not sent to `owner`: the caller carries the one returned out.
EditCommand ShowEditMenu(HWND owner, POINT at, const EditMenuState &state);

} // namespace tresvane::winapp
