#pragma once

// The window's command line, read before any window or display is needed. No Qt.

#include <optional>
#include <string>
#include <vector>

namespace tresvane::app {

// The name the window's messages begin with.
inline constexpr const char *kProgramName = "tresvane";

// The statuses the window's command line exits with before a window is made.
inline constexpr int kExitFailure = 1; // the help or the version could not be written
inline constexpr int kExitBadUsage = 2;

// What the window's command line asks for: a run (with the directory the chooser opens at
// start, and the options meant for Qt), or a text to print and the status to exit with (the
// help or the version on standard output, a usage error on standard error).
struct WindowCommandLine
{
    enum class Action { Run, Print, UsageError };
    Action action = Action::Run;
    std::optional<std::string> directory; // for Run: DIR as given (UTF-8), when given
    std::vector<std::string> qtArguments; // for Run: Qt's own options, for QApplication
    std::string text; // for Print and UsageError, ending with a line break
    int status = 0;
};

// Reads the arguments that follow the program name: -h/--help, --version and at most one DIR,
// in GNU form. Qt's own options (-platform NAME, -style NAME, -reverse, ... with one dash or
// two) are set apart for QApplication. Never exits and never prints.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string> &arguments);

} // namespace tresvane::app
