#pragma once

// The browser engine's context menu in the maker's page pane, trimmed to what makes sense for a
// fixed page in a small pane.

#include <windows.h>

namespace tresvane::winapp {

// Takes out of a context menu of the browser the commands that make no sense for a fixed page
// in a small pane (save, print, view the source, properties, open elsewhere, ...), keeping
// moving back and forth, reloading and stopping, the editing commands, selecting, following a
// link in the pane and copying its address; separators left at an end or doubled go too.
void TrimBrowserMenu(HMENU menu);

// Shows the engine's own context menu `kind` (IDocHostUIHandler::ShowContextMenu's id) at `at`,
// trimmed, and sends the command chosen to `engineWindow`. Whatever fails shows no menu rather
// than the untrimmed one.
void ShowTrimmedBrowserMenu(DWORD kind, POINT at, HWND engineWindow);

} // namespace tresvane::winapp
