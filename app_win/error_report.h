#pragma once

#include "session/error_report.h"
#include "session/messages.h"

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

namespace tresvane::winapp {

using session::UnsavedEditsAnswer;

// The dialogs the window shows, replaceable as a whole: tests swap in recorders, since a modal
// box or the system's save dialog would wait for a user.
struct Dialogs
{
    // Shows an error: a message box with the error icon, `caption`, `message` and OK.
    std::function<void(HWND owner, const std::wstring &caption, const std::wstring &message)>
            showError;
    // Runs the save dialog, which offers `previous` (a full path; empty: nothing) and returns the
    // chosen file's path, or an empty string when the user cancelled.
    std::function<std::wstring(HWND owner, const std::wstring &previous)> askSaveFileName;
    // Asks `question` with Yes and No, No the default; true for yes.
    std::function<bool(HWND owner, const std::wstring &question)> confirm;
    // Tells `message` (a find that found nothing) in a box with OK.
    std::function<void(HWND owner, const std::wstring &message)> inform;
    // Asks `question` about edits not yet saved, with 保存, 不保存 and 取消 (Esc), 保存 the
    // default.
    std::function<UnsavedEditsAnswer(HWND owner, const std::wstring &question)> askUnsavedEdits;
};

// The dialogs in use: the real ones unless a test replaced them.
Dialogs &CurrentDialogs();
// The real dialogs.
Dialogs RealDialogs();

// The application's title by the platform's rule (session::ProgramTitle).
std::wstring ProgramTitle(const std::wstring &programFilePath);
// The title of this program, from its own file name.
std::wstring ApplicationTitle();

// The application's error report: the message (UTF-8) as session::ReportedMessage gives it, in
// an error box captioned with the application's title, owned by the active window of the
// program.
void ReportError(std::string_view message);
void ReportError(const std::exception &error);

// Runs `handler` and reports whatever it throws (session::Guarded): nothing leaves a window
// procedure.
template<typename Handler> void Guarded(Handler &&handler) noexcept
{
    session::Guarded(std::forward<Handler>(handler),
                     [](std::string_view message) { ReportError(message); });
}

} // namespace tresvane::winapp
