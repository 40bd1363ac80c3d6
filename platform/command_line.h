#pragma once

// The texts of a command line read the way GNU programs read theirs (getopt_long), shared by the
// window and the lister: usage errors, --version, and the write of --help or --version.

#include <getopt.h>
#include <string>
#include <string_view>

namespace tresvane::platform {

// The usage error "PROGRAM: WHAT" and the line that points to --help, each ended by a line break.
std::string UsageErrorText(std::string_view program, std::string_view what);

// What getopt_long just reported by returning `result` ('?' or ':', read with opterr set to 0
// and an option string that starts with ':') for the arguments `argv` and the options
// `longOptions`, worded as GNU programs word it: "unknown option '-x'", "option '--ver' is
// ambiguous; possibilities: '--version' '--vertical'", "option '--help' doesn't allow an
// argument", "option '-m' needs a value". Reads optind and optopt.
std::string OptionErrorMessage(const option *longOptions, char *const *argv, int result);

// The --version text of `program` as GNU programs write it: the program, the package and the
// version on the first line, then the copyright and the licence.
std::string VersionText(std::string_view program, std::string_view version);

// Writes `text` to standard output and flushes it. On a failed write (a full disk, a closed
// pipe) says so on standard error as "PROGRAM: Cannot write standard output. REASON." and
// returns false.
bool PrintToStandardOutput(std::string_view program, std::string_view text);

} // namespace tresvane::platform
