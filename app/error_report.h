#pragma once

#include "session/error_report.h"
#include "session/messages.h"

#include <QString>
#include <exception>
#include <functional>
#include <string_view>

class QFileDialog;
class QWidget;

namespace tresvane::app {

using session::UnsavedEditsAnswer;

// The dialogs the program shows, replaceable as a whole (tests swap in recorders; the real ones
// cannot be driven on a headless display).
struct Dialogs
{
    // Shows an error: a message box with the critical icon, `caption` and `message`, and OK.
    std::function<void(QWidget *parent, const QString &caption, const QString &message)> showError;
    // Runs the save dialog, which opens on `initialPath` (empty: the current directory), and
    // returns the chosen file's path, or an empty string when the user cancelled.
    std::function<QString(QFileDialog &dialog, const QString &initialPath)> askSaveFileName;
    // Asks whether the existing file `path` may be replaced.
    std::function<bool(QWidget *parent, const QString &path)> confirmReplace;
    // Asks `question` (LossyPasteQuestion), whether pasted or dropped text goes in although
    // characters become "?"; true for yes.
    std::function<bool(QWidget *parent, const QString &question)> confirmLossyPaste;
    // Asks `question`, what to do with the edits the user has not saved (save, do not save,
    // cancel).
    std::function<UnsavedEditsAnswer(QWidget *parent, const QString &question)> askUnsavedEdits;
};

// The dialogs in use; the real ones unless a test replaced them.
Dialogs &CurrentDialogs();
// The real dialogs.
Dialogs RealDialogs();

// The application's title by the platform's rule (session::ProgramTitle).
QString ProgramTitle(const QString &programFilePath);

// The title of this program, from its own file name.
QString ApplicationTitle();

// Shows the message of `error` (UTF-8) as the application's error report: the critical box
// captioned with the application's title, the message as session::ReportedMessage gives it.
void ReportError(const std::exception &error);
void ReportUtf8Error(std::string_view message);
void ReportError(const QString &message);

// Runs `handler` and reports whatever it throws (session::Guarded); nothing escapes into Qt's
// event loop.
template<typename Handler> void Guarded(Handler &&handler) noexcept
{
    session::Guarded(std::forward<Handler>(handler),
                     [](std::string_view message) { ReportUtf8Error(message); });
}

} // namespace tresvane::app
