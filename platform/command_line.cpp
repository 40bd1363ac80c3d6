// The command line read as GNU programs read theirs: the usage errors, --version and the writing
// of --help or --version, for the window and the lister.

#include "platform/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tresvane::platform {
namespace {

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The name of a long option as given: "--mask=x" gives "mask".
std::string_view LongName(std::string_view argument)
{
    argument.remove_prefix(2);
    return argument.substr(0, argument.find('='));
}

} // namespace

GetoptArguments::GetoptArguments(std::string_view program,
                                 const std::vector<std::string> &arguments)
{
    m_strings.reserve(arguments.size() + 1);
    m_strings.emplace_back(program);
    m_strings.insert(m_strings.end(), arguments.begin(), arguments.end());
    for (std::string &s : m_strings)
        m_vector.push_back(s.data());
    m_vector.push_back(nullptr);
    opterr = 0;
    optind = 0;
}

int GetoptArguments::Next(const char *shortOptions, const option *longOptions) noexcept
{
    return getopt_long(Count(), m_vector.data(), shortOptions, longOptions, nullptr);
}

std::string UsageErrorText(std::string_view program, std::string_view what)
{
    std::string text(program);
    text.append(": ").append(what).append("\nTry '").append(program);
    text.append(" --help' for more information.\n");
    return text;
}

std::string OptionErrorMessage(const option *longOptions, char *const *argv, int result)
{
    // A long option moves optind past itself before the error; a short option inside a group
    // ("-dx") may not, and is named by optopt.
    const std::string_view argument = optind > 0 ? argv[optind - 1] : "";
    const bool isLong = StartsWith(argument, "--");
    const bool hasValue = isLong && argument.find('=') != std::string_view::npos;
    // Some getopt implementations (mingw-w64's) report a value given to an option that takes
    // none as they report a missing value; a value given with "=" is never missing.
    if (result == ':' && !hasValue) {
        if (isLong)
            return "option '" + std::string(argument) + "' needs a value";
        return std::string("option '-") + static_cast<char>(optopt) + "' needs a value";
    }
    if (isLong) {
        const std::string_view name = LongName(argument);
        std::vector<std::string> candidates;
        const option *given = nullptr;
        for (const option *o = longOptions; o->name; ++o) {
            if (o->name == name) { // a whole name is never ambiguous
                candidates = {o->name};
                given = o;
                break;
            }
            if (StartsWith(o->name, name)) {
                candidates.emplace_back(o->name);
                given = o;
            }
        }
        if (candidates.size() > 1) {
            std::sort(candidates.begin(), candidates.end());
            std::string text = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
            for (const std::string &candidate : candidates)
                text += " '--" + candidate + "'";
            return text;
        }
        // A known option with a value it does not take: getopt names it by its value.
        if (given && given->has_arg == no_argument && hasValue)
            return "option '--" + std::string(given->name) + "' doesn't allow an argument";
        if (optopt == 0)
            return "unknown option '" + std::string(argument) + "'";
    }
    return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
}

std::string VersionText(std::string_view program, std::string_view version)
{
    std::string text(program);
    text.append(" (Tresvane) ").append(version).append("\n");
    text += "Copyright (C) " TRESVANE_COPYRIGHT "\n"
            "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n";
    return text;
}

bool PrintToStandardOutput(std::string_view program, std::string_view text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
        && std::fflush(stdout) == 0) {
        return true;
    }
    const int error = errno;
    std::fprintf(stderr, "%.*s: Cannot write standard output. %s.\n",
                 static_cast<int>(program.size()), program.data(),
                 error != 0 ? std::strerror(error) : "Input/output error");
    return false;
}

} // namespace tresvane::platform
