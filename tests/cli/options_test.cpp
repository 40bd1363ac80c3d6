/*
 * Hands argument lists to ParseCommandLine and checks the CommandLine that comes back: the action
 * to take, the exit status, the parsed options and the text to show. No lister process is started,
 * so the parser is tested apart from the directory walk. Accepted lines are judged by a predicate
 * over their options, refused ones by a fragment of their message. The defaults are held against
 * the session constants and against the help text, whose layout is checked as well.
 */
#include "cli/options.h"
#include "session/marks.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace tresvane::cli {
namespace {

using Action = CommandLine::Action;

TEST(ParseCommandLine, OptionsTable)
{
    const struct
    {
        std::vector<std::string> args;
        // A predicate lets each row look at just the fields it is about, whatever their types, and
        // leave the rest of the options alone.
        std::function<bool(const Options &)> holds;
        const char *what;
    } cases[] = {
            {{},
             [](const Options &o) { return o.directory == "." && o.mask == "*.*"; },
             "defaults"},
            {{"-m", "*.txt", "dir"},
             [](const Options &o) { return o.mask == "*.txt" && o.directory == "dir"; },
             "mask"},
            {{"dir", "-d"},
             [](const Options &o) { return o.dirsOnly && o.directory == "dir"; },
             "an option after the directory"},
            {{"-ds"}, [](const Options &o) { return o.dirsOnly && o.space; }, "grouped"},
            {{"-k"}, [](const Options &o) { return o.keepGoing; }, "keep going"},
            {{"--keep-going"}, [](const Options &o) { return o.keepGoing; }, "keep going, long"},
            {{}, [](const Options &o) { return !o.keepGoing; }, "the first error ends the walk"},
            {{"--vertical", "!", "--branch=+", "--horizontal", "=", "--blank", ""},
             [](const Options &o) {
                 // Values are taken both from the next argument and from after an equals sign. The
                 // empty argument after --blank is a value in its own right, not a missing one.
                 return o.vertical == "!" && o.branch == "+" && o.horizontal == "="
                        && o.blank.empty();
             },
             "marks"},
            {{"-o", "out.txt"}, [](const Options &o) { return o.output == "out.txt"; }, "output"},
            {{"--encoding", "utf-8", "--eol", "lf"},
             [](const Options &o) { return o.utf8 == true && o.crlf == false; },
             "utf-8, lf"},
            {{"--encoding", "GBK", "--eol", "crlf"},
             [](const Options &o) { return o.utf8 == false && o.crlf == true; },
             "gbk, crlf"},
            {{},
             [](const Options &o) { return !o.utf8 && !o.crlf && !o.output; },
             "the kind of output decides"},
            {{}, [](const Options &o) { return o.jobs == 16; }, "sixteen reading threads"},
            {{"-j", "1"}, [](const Options &o) { return o.jobs == 1; }, "one after another"},
            {{"--jobs=256"}, [](const Options &o) { return o.jobs == 256; }, "the most jobs"},
            {{"--", "-d"},
             [](const Options &o) { return o.directory == "-d" && !o.dirsOnly; },
             "a directory named like an option"},
    };
    for (const auto &c : cases) {
        const CommandLine line = ParseCommandLine(c.args);
        // Fatal, since the options of a refused line are not worth checking; the parser's own
        // message is shown with the row's label. The predicate below is not fatal, so later rows
        // still run.
        ASSERT_EQ(line.action, Action::Run) << c.what << ": " << line.text;
        EXPECT_TRUE(c.holds(line.options)) << c.what;
    }
}

TEST(ParseCommandLine, DefaultsAreThoseOfTheWindowAndTheHelpNamesThem)
{
    const CommandLine line = ParseCommandLine({});
    const Options &o = line.options;
    // Comparing with the shared constants lets a changed mark pass without an edit here. A changed
    // default mask would still need one in OptionsTable, which spells out "*.*".
    const session::MarkTexts &marks = session::kDefaultMarks;
    EXPECT_EQ(o.mask, session::kDefaultFileMask);
    EXPECT_EQ(o.vertical, marks.vertical);
    EXPECT_EQ(o.branch, marks.branch);
    EXPECT_EQ(o.horizontal, marks.horizontal);
    EXPECT_EQ(o.blank, marks.blank);

    const std::string help = ParseCommandLine({"--help"}).text;
    // The padding inside these strings is part of the check, so moving the columns of the help
    // means changing them too. The braced list also needs all its pairs to have one type, so the
    // mask and the marks must share theirs.
    for (const auto &[option, value] :
         {std::pair {"--mask MASK          file mask", session::kDefaultFileMask},
          std::pair {"--vertical MARK      vertical mark", marks.vertical},
          std::pair {"--branch MARK        branch mark", marks.branch},
          std::pair {"--horizontal MARK    horizontal mark", marks.horizontal},
          std::pair {"--blank MARK         blank mark", marks.blank}}) {
        // For the mask this gives --mask MASK, the padding, then file mask (default "*.*").
        const std::string named = std::string(option) + " (default \"" + std::string(value) + "\")";
        EXPECT_NE(help.find(named), std::string::npos) << named << "\n" << help;
    }
}

TEST(ParseCommandLine, HelpVersionAndUsageErrorsAreReturnedNotPrinted)
{
    // Asking for help wins over an option given before it, and counts as success.
    const CommandLine help = ParseCommandLine({"-d", "--help"});
    EXPECT_EQ(help.action, Action::PrintHelp);
    EXPECT_EQ(help.status, ExitStatus::Success);
    EXPECT_EQ(help.text.rfind("Usage: tresvane-list", 0), 0u);

    // GNU form: the program, the package and the version first, then copyright and licence.
    for (const char *asked : {"--version", "--vers"}) {
        // "--vers" is accepted as a short form because only --version starts with it; "--ver" also
        // fits --vertical and is refused in the table below.
        const CommandLine version = ParseCommandLine({asked});
        EXPECT_EQ(version.action, Action::PrintHelp) << asked;
        // The + 1 takes in the line break. Without one, npos + 1 is 0 and the empty string fails
        // the comparison.
        EXPECT_EQ(version.text.substr(0, version.text.find('\n') + 1),
                  std::string("tresvane-list (Tresvane) ") + TRESVANE_VERSION + "\n");
        // Only the first digit of the year is matched, so the test does not depend on which year
        // is printed.
        EXPECT_NE(version.text.find("\nCopyright (C) 2"), std::string::npos) << version.text;
        EXPECT_NE(version.text.find("\nLicense GPLv3+: GNU GPL version 3 or later"),
                  std::string::npos)
                << version.text;
    }

    const struct
    {
        // Jobs are accepted from 1 to 256, and the rows with -j probe both edges. 4294967297 is
        // 2^32 + 1: cut to 32 bits it would be 1 and pass as a valid count, while 4294967296 would
        // become 0.
        std::vector<std::string> args;
        // A fragment to be found anywhere in the message. Rows ending in a line break also fix
        // where the message ends, so extra words after it would fail. For grouped letters the
        // message names the one at fault: "-dm" reports '-m' and "-dx" reports '-x'.
        const char *says;
    } errors[] = {
            {{"--bogus"}, "unknown option '--bogus'"},
            {{"--encoding", "latin1"}, "unknown encoding 'latin1'"},
            {{"--eol", "cr"}, "unknown line end 'cr'"},
            {{"-m"}, "option '-m' needs a value"},
            {{"a", "b"}, "more than one directory"},
            {{""}, "the directory name is empty"},
            {{"--ver"},
             "tresvane-list: option '--ver' is ambiguous; possibilities: '--version' "
             "'--vertical'\n"},
            {{"--b=x", "dir"}, "option '--b' is ambiguous; possibilities: '--blank' '--branch'\n"},
            {{"--help=x"}, "tresvane-list: option '--help' doesn't allow an argument\n"},
            {{"-d", "--dirs-only=yes"}, "option '--dirs-only' doesn't allow an argument\n"},
            {{"--mask"}, "tresvane-list: option '--mask' needs a value\n"},
            {{"-o", "x", "-dm"}, "tresvane-list: option '-m' needs a value\n"},
            {{"-m", "*", "-dx"}, "tresvane-list: unknown option '-x'\n"},
            {{"--bogus=1"}, "tresvane-list: unknown option '--bogus=1'\n"},
            {{"-j", "0"}, "bad number of jobs '0'"},
            {{"-j", "257"}, "bad number of jobs '257'"},
            {{"--jobs", "99999999999999999999"}, "bad number of jobs"},
            {{"-j", "-3"}, "bad number of jobs '-3'"},
            {{"-j", "4x"}, "bad number of jobs '4x'"},
            {{"-j", ""}, "bad number of jobs ''"},
            // Past the most a 32-bit count holds, without wrapping round to a small number.
            {{"-j", "4294967297"}, "bad number of jobs '4294967297'"},
            {{"-j", "4294967296"}, "bad number of jobs '4294967296'"},
            {{"-j", "4294967553"}, "bad number of jobs '4294967553'"}, // 2^32 + 257
    };
    for (const auto &e : errors) {
        const CommandLine line = ParseCommandLine(e.args);
        EXPECT_EQ(line.action, Action::UsageError) << e.says;
        EXPECT_EQ(line.status, ExitStatus::BadUsage);
        EXPECT_NE(line.text.find(e.says), std::string::npos) << line.text;
        // The hint to try --help is expected with each refusal, whatever its cause.
        EXPECT_NE(line.text.find("Try 'tresvane-list --help'"), std::string::npos);
    }
    // A second reading starts over.
    EXPECT_EQ(ParseCommandLine({"-d"}).action, Action::Run);
}

// The help fits a terminal of 80 columns: no line reaches the last column, where a terminal
// would wrap it.
TEST(ParseCommandLine, HelpFitsEightyColumns)
{
    const std::string help = ParseCommandLine({"-h"}).text;
    std::size_t start = 0;
    // start moves just past each line break, so text after the last one would not be measured; the
    // check after the loop rules out such a remainder.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = help.substr(start, end - start);
        // Every character of the help takes one column; count characters, not bytes.
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
            // In UTF-8 the bytes after the first of a character have the form 10xxxxxx and are
            // left out of the count: │ is E2 94 82 and counts once.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        // A line of 79 columns passes and one of 80 fails.
        EXPECT_LT(columns, 80) << line;
    }
    EXPECT_EQ(start, help.size()) << "the help ends with a line break";
}

} // namespace
} // namespace tresvane::cli
