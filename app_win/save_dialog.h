#pragma once

#include <string>
#include <windows.h>

namespace tresvane::winapp {

// Runs the system's save dialog (IFileSaveDialog): no file-type filter, no default extension, no
// question of its own before a replace; `previous` (a full path, or empty) is offered as the
// folder and the name. Returns the chosen file's full path, or an empty string when the user
// cancelled. The folder browsed to may become the process's current directory.
std::wstring AskSaveFileName(HWND owner, const std::wstring &previous);

} // namespace tresvane::winapp
