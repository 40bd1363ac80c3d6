// The window's command line, read before any window exists.

#include "app/command_line.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tresvane::app {
namespace {

using Action = WindowCommandLine::Action;
using Strings = std::vector<std::string>;

TEST(WindowCommandLine, DirectoryAndQtOptions)
{
    // Each row gives the arguments, the directory expected from them and the arguments left for
    // Qt. An option with a separate value keeps it: "offscreen" goes to Qt with "-platform" and is
    // not taken for the directory. "--style=fusion" carries its value itself, and "-reverse" has
    // none, so the order of the rest is kept.
    const struct
    {
        Strings args;
        std::optional<std::string> directory;
        Strings qt;
    } cases[] = {
            {{}, std::nullopt, {}},
            {{"/data"}, "/data", {}},
            {{"-platform", "offscreen", "rel/dir", "--style=fusion", "-reverse"},
             "rel/dir",
             {"-platform", "offscreen", "--style=fusion", "-reverse"}},
            {{"--platform", "xcb", "-stylesheet", "a.qss", "-widgetcount"},
             std::nullopt,
             {"--platform", "xcb", "-stylesheet", "a.qss", "-widgetcount"}},
            // After "--" every argument is ours: a directory named like Qt's option.
            {{"--", "-platform"}, "-platform", {}},
    };
    for (const auto &c : cases) {
        const WindowCommandLine line = ParseWindowCommandLine(c.args);
        ASSERT_EQ(line.action, Action::Run) << line.text;
        EXPECT_EQ(line.directory, c.directory);
        EXPECT_EQ(line.qtArguments, c.qt);
    }
}

TEST(WindowCommandLine, HelpVersionAndUsageErrorsInGnuForm)
{
    // "--he" is accepted as a shortened "--help", and help takes precedence over a directory given
    // as well.
    for (const Strings &args : {Strings {"--help"}, Strings {"-h", "dir"}, Strings {"--he"}}) {
        const WindowCommandLine help = ParseWindowCommandLine(args);
        EXPECT_EQ(help.action, Action::Print);
        EXPECT_EQ(help.status, 0);
        // rfind with position 0 can match only at the very start, so this means "the text begins
        // with".
        EXPECT_EQ(help.text.rfind("Usage: tresvane [options] [DIR]\n", 0), 0u) << help.text;
    }
    const WindowCommandLine version = ParseWindowCommandLine({"--version"});
    EXPECT_EQ(version.action, Action::Print);
    // Compares the first line together with its line break, so nothing may follow the number on
    // that line.
    EXPECT_EQ(version.text.substr(0, version.text.find('\n') + 1),
              std::string("tresvane (Tresvane) ") + TRESVANE_VERSION + "\n");
    EXPECT_NE(version.text.find("\nLicense GPLv3+"), std::string::npos) << version.text;

    const struct
    {
        Strings args;
        // The beginning of the expected message; the rest of it is not compared.
        const char *says;
    } errors[] = {
            {{"--bogus"}, "tresvane: unknown option '--bogus'\n"},
            {{"-x"}, "tresvane: unknown option '-x'\n"},
            {{"--help=yes"}, "tresvane: option '--help' doesn't allow an argument\n"},
            {{"a", "b"}, "tresvane: more than one directory given\n"},
            {{""}, "tresvane: the directory name is empty"},
            // Qt's option without its value is not Qt's.
            {{"-platform"}, "tresvane: unknown option '-p'\n"},
    };
    // An error is one specific line followed by the hint about --help, with exit status 2. For a
    // lone "-platform" the message names "-p", as the argument is then read as a group of
    // one-letter options.
    for (const auto &e : errors) {
        const WindowCommandLine line = ParseWindowCommandLine(e.args);
        EXPECT_EQ(line.action, Action::UsageError) << e.says;
        EXPECT_EQ(line.status, 2);
        EXPECT_EQ(line.text.rfind(e.says, 0), 0u) << line.text;
        EXPECT_NE(line.text.find("\nTry 'tresvane --help' for more information.\n"),
                  std::string::npos)
                << line.text;
    }
}

TEST(WindowCommandLine, HelpFitsEightyColumns)
{
    const std::string help = ParseWindowCommandLine({"--help"}).text;
    std::size_t start = 0;
    // `end - start` leaves out the line break, so lines of up to 79 characters pass. The loop ends
    // when no further line break is found.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
}

} // namespace
} // namespace tresvane::app
