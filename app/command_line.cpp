// The window's command line: its options read before any window or display is made, and the
// usage errors, --help and --version they give.

#include "app/command_line.h"

#include "platform/command_line.h"

#include <algorithm>
#include <array>
#include <getopt.h>
#include <string_view>

namespace tresvane::app {
namespace {

const char *const kUsage = R"(Usage: tresvane [options] [DIR]
Opens the Tresvane window, which lists a directory tree as text drawn with line
marks. The directory chooser opens DIR at start (default: the current
directory); the window keeps no settings between runs.

  -h, --help     show this help and exit
      --version  show the version and exit

Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed on to
Qt.

Exit status: 0 when the window was closed, 1 when the help or the version could
not be written, 2 for bad usage.
)";

// Qt's own options (QGuiApplication's, its X11 platform's and QApplication's), given with one
// dash or two.
constexpr std::array<std::string_view, 12> kQtOptionsWithValue = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "display",         "geometry",           "style",         "stylesheet",
};
// These take no value, so the argument after one of them is still read as ours: "-reverse DIR"
// leaves DIR as the directory.
constexpr std::array<std::string_view, 2> kQtFlags = {"reverse", "widgetcount"};
// Options that Qt also takes as "-NAME=VALUE".
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals
        = {"style", "stylesheet", "qmljsdebugger"};

template<std::size_t N> bool Holds(const std::array<std::string_view, N> &names, std::string_view n)
{
    return std::find(names.begin(), names.end(), n) != names.end();
}

// Builds a fresh result, so a text to print carries no directory and none of the Qt options set
// apart before the help or the error was met.
WindowCommandLine Result(WindowCommandLine::Action action, std::string text, int status)
{
    WindowCommandLine result;
    result.action = action;
    result.text = std::move(text);
    result.status = status;
    return result;
}

WindowCommandLine UsageError(const std::string &what)
{
    return Result(WindowCommandLine::Action::UsageError,
                  platform::UsageErrorText(kProgramName, what), kExitBadUsage);
}

} // namespace

// Works in two passes: the first moves Qt's options into `result.qtArguments`, the second runs
// getopt over what remains. Getopt would otherwise reject Qt's long names given with one dash.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string> &arguments)
{
    WindowCommandLine result;
    // Qt's options are set apart first; what is left is ours.
    std::vector<std::string> ours;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (argument == "--") {
            // The "--" itself is handed on too, so that getopt also stops there. After it nothing
            // is taken for a Qt option: "-- -reverse" names a directory called "-reverse".
            ours.insert(ours.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.end());
            break;
        }
        // `name` stays empty for an argument without a dash and for a lone "-", so a directory
        // called "style" is not mistaken for the option.
        std::string_view name = argument;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-"))
            name.remove_prefix(1);
        else
            name = {};
        // Without a "=" find() gives npos and the whole name is taken, so a shorter `beforeEquals`
        // proves there was one: "-style=fusion" gives a name of 12 characters and "style" with 5.
        const std::string_view beforeEquals = name.substr(0, name.find('='));
        // An option at the very end has no value to take. It falls through to our own arguments,
        // whose option tables do not list it.
        if (!name.empty() && Holds(kQtOptionsWithValue, name) && i + 1 < arguments.size()) {
            result.qtArguments.push_back(argument);
            // The next argument is consumed as the value whatever it looks like, so "-style
            // --help" does not ask for the help.
            result.qtArguments.push_back(arguments[++i]);
        } else if (!name.empty()
                   && (Holds(kQtFlags, name)
                       || (name.size() > beforeEquals.size()
                           && Holds(kQtOptionsWithEquals, beforeEquals)))) {
            result.qtArguments.push_back(argument);
        } else {
            ours.push_back(argument);
        }
    }

    // Above the range of a character, so it cannot be confused with a short option's letter.
    enum { Version = 256 };
    static const option kLongOptions[] = {
            {"help", no_argument, nullptr, 'h'},
            {"version", no_argument, nullptr, Version},
            {nullptr, 0, nullptr, 0},
    };
    platform::GetoptArguments args(kProgramName, ours);
    int c;
    // The leading colon keeps getopt from printing messages of its own. The first -h, --version or
    // bad option returns at once, so the directory checks below are not reached.
    while ((c = args.Next(":h", kLongOptions)) != -1) {
        switch (c) {
        case 'h':
            return Result(WindowCommandLine::Action::Print, kUsage, 0);
        case Version:
            return Result(WindowCommandLine::Action::Print,
                          platform::VersionText(kProgramName, TRESVANE_VERSION), 0);
        default:
            return UsageError(platform::OptionErrorMessage(kLongOptions, args.Vector(), c));
        }
    }
    // After the loop `optind` is the index of the first argument that is no option. With a count
    // of 3 and `optind` 1, two are left, which is one too many.
    if (args.Count() - optind > 1)
        return UsageError("more than one directory given");
    if (args.Count() - optind == 1) {
        result.directory = args.Vector()[optind];
        if (result.directory->empty())
            return UsageError("the directory name is empty (use . for the current directory)");
    }
    return result;
}

} // namespace tresvane::app
