#pragma once

#include "cli/exit_status.h"
#include "listing/read_ahead_options.h"
#include "session/marks.h"

#include <optional>
#include <string>
#include <vector>

namespace tresvane::cli {

// What the user asked the lister for. Texts are native (UTF-8), as given.
struct Options
{
    std::string directory = ".";
    std::string mask {session::kDefaultFileMask};
    bool dirsOnly = false;
    bool space = false;
    bool keepGoing = false;
    std::string vertical {session::kDefaultMarks.vertical};
    std::string branch {session::kDefaultMarks.branch};
    std::string horizontal {session::kDefaultMarks.horizontal};
    std::string blank {session::kDefaultMarks.blank};
    std::optional<std::string> output;
    std::optional<bool> utf8; // unset: by the kind of standard output
    std::optional<bool> crlf; // unset: by the kind of standard output
    unsigned jobs = listing::kDefaultReadThreads; // threads that read directories
};

// The name the lister's messages begin with.
inline constexpr const char *kProgramName = "tresvane-list";

// The most threads -j may ask for.
inline constexpr unsigned kMaxJobs = 256;

// The outcome of reading the command line: either a run with its options, or a text to print
// (help or version on standard output, a usage error on standard error) and the status to exit
// with.
struct CommandLine
{
    enum class Action { Run, PrintHelp, UsageError };
    Action action = Action::Run;
    Options options; // for Run
    std::string text; // for PrintHelp and UsageError, ending with a line break
    ExitStatus status = ExitStatus::Success;
};

// Reads the arguments that follow the program name. Never exits and never prints.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments);

} // namespace tresvane::cli
