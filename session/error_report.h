#pragma once

// What the windows' error report shows, apart from the box that shows it: the caption, the
// message and the guard that leads every error of a handler there.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tresvane::session {

// The message of an error that is not a std::exception.
inline constexpr std::string_view kUnknownError = "Unknown error";

// The application's title by the platform's rule, which the error report's caption shows: the
// program file's name without its folder (after the last "/"; on Windows after the last "\",
// "/" or ":"), cut at its first full stop, with every character after the first in lower case
// by the system's case mapping. UTF-8 in and out.
std::string ProgramTitle(std::string_view programFilePath);

// The message `message` as the error report shows it: with a full stop added when its last
// character sorts after the full stop (a letter or a digit, for instance).
std::string ReportedMessage(std::string_view message);

// Runs `handler` and hands the message of whatever it throws to `report` (a std::string_view,
// UTF-8: what() of a std::exception, kUnknownError for anything else); nothing escapes.
template<typename Handler, typename Report>
void Guarded(Handler &&handler, Report &&report) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        report(std::string_view(error.what()));
    } catch (...) {
        report(kUnknownError);
    }
}

} // namespace tresvane::session
