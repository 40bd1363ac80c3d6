#pragma once

// The texts of a command line read the way GNU programs read theirs (getopt_long), shared by the
// window and the lister: usage errors, --version, and the write of --help or --version.

#include <getopt.h>
#include <string>
#include <string_view>
#include <vector>

namespace tresvane::platform {

// The arguments as getopt_long reads them: a writable vector of the program's name, copies of
// the arguments and a null. Making one starts getopt over (optind 0) with its own messages off
// (opterr 0), so a command line can be read a second time.
class GetoptArguments
{
public:
    GetoptArguments(std::string_view program, const std::vector<std::string> &arguments);
    GetoptArguments(const GetoptArguments &) = delete;
    GetoptArguments &operator=(const GetoptArguments &) = delete;

    int Count() const noexcept { return static_cast<int>(m_vector.size()) - 1; }
    char **Vector() noexcept { return m_vector.data(); }
    // getopt_long's next result for these arguments.
    int Next(const char *shortOptions, const option *longOptions) noexcept;

private:
    std::vector<std::string> m_strings;
    std::vector<char *> m_vector;
};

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
