// The lister's command line: its options, usage errors in GNU form, --help and --version.

#include "cli/options.h"

#include "platform/command_line.h"

#include <getopt.h>
#include <string>

namespace tresvane::cli {
namespace {

// The help text, naming the defaults the window's settings have too.
std::string Usage()
{
    // The default mask and marks are spliced in from the same constants that initialise Options,
    // so a changed default shows up in the help without an edit here.
    const session::MarkTexts &marks = session::kDefaultMarks;
    std::string text;
    // Each raw literal runs up to the first parenthesis directly followed by a double quote. That
    // is why the pieces break right after an opening quote and resume with the closing one; the
    // same pair of characters inside the help text would end the literal early.
    text += R"(Usage: tresvane-list [options] [DIR]
Writes the listing of the directory tree under DIR (default: the current
directory).

  -m, --mask MASK          file mask (default ")";
    text += session::kDefaultFileMask;
    text += R"("); directories are always
                           walked
  -d, --dirs-only          hide files: write directory lines only
  -s, --space              space mode: draw directory lines with the blank
                           mark, file lines without a connector
  -k, --keep-going         report a directory that cannot be entered and go on
                           with the next entry (exit status 1 at the end)
      --vertical MARK      vertical mark (default ")";
    text += marks.vertical;
    text += R"(")
      --branch MARK        branch mark (default ")";
    text += marks.branch;
    text += R"(")
      --horizontal MARK    horizontal mark (default ")";
    text += marks.horizontal;
    text += R"(")
      --blank MARK         blank mark (default ")";
    text += marks.blank;
    text += R"(")
  -o, --output FILE        write FILE, replacing it only when the listing is
                           complete (a device or FIFO gets the lines as they
                           come)
      --encoding ENC       gbk or utf-8 (default gbk; utf-8 on a terminal)
      --eol EOL            crlf or lf (default crlf; lf on a terminal)
  -j, --jobs N             read directories with N threads, ahead of the
                           listing (default 16; 1 reads one directory after
                           another)
  -h, --help               show this help and exit
      --version            show the version and exit

On a terminal, control characters in names are shown as "?".

Exit status: 0 when the walk ended, 1 when an error ended it, DIR is missing or
not a directory, or -k passed over a directory, 2 for bad usage, 128 + the
signal number when stopped by INT, TERM or HUP (130 for Ctrl+C). Standard
output keeps the lines written before an error or a stop; FILE is then left as
it was.
)";
    return text;
}

// Usage errors travel back as a value: nothing is printed here, and the options read so far are
// dropped because a fresh CommandLine is built.
CommandLine UsageError(const std::string &what)
{
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.status = ExitStatus::BadUsage;
    result.text = platform::UsageErrorText(kProgramName, what);
    return result;
}

// Serves both help and version. The status keeps its default, Success, so main exits with 0 unless
// the printing itself fails.
CommandLine Print(std::string text)
{
    CommandLine result;
    result.action = CommandLine::Action::PrintHelp;
    result.text = std::move(text);
    return result;
}

} // namespace

// Options take effect in the order getopt returns them, so a repeated one overrides the earlier
// value. The first help, version or error returns at once: with "-h -j 0" the help is shown, with
// "-j 0 -h" the usage error. getopt keeps its state in globals (optarg, optind), so two threads
// must not parse at the same time.
CommandLine ParseCommandLine(const std::vector<std::string> &arguments)
{
    // Options without a short letter are numbered from 256, above every character code, so they
    // cannot collide with the letters in the switch below.
    enum { Vertical = 256, Branch, Horizontal, Blank, Encoding, Eol, Version };
    static const option kLongOptions[] = {
            {"mask", required_argument, nullptr, 'm'},
            {"dirs-only", no_argument, nullptr, 'd'},
            {"space", no_argument, nullptr, 's'},
            {"keep-going", no_argument, nullptr, 'k'},
            {"vertical", required_argument, nullptr, Vertical},
            {"branch", required_argument, nullptr, Branch},
            {"horizontal", required_argument, nullptr, Horizontal},
            {"blank", required_argument, nullptr, Blank},
            {"output", required_argument, nullptr, 'o'},
            {"encoding", required_argument, nullptr, Encoding},
            {"eol", required_argument, nullptr, Eol},
            {"jobs", required_argument, nullptr, 'j'},
            {"help", no_argument, nullptr, 'h'},
            {"version", no_argument, nullptr, Version},
            {nullptr, 0, nullptr, 0},
    };
    platform::GetoptArguments args(kProgramName, arguments);

    CommandLine result;
    Options &options = result.options;
    int c;
    // The leading colon keeps getopt from printing its own messages and makes a missing argument
    // come back as ':' instead of '?'. A colon after a letter means that it takes an argument;
    // these letters must agree with the long option table.
    while ((c = args.Next(":m:dsko:hj:", kLongOptions)) != -1) {
        switch (c) {
        case 'm':
            // optarg is only a pointer into the argument vector; assigning it to a std::string
            // copies the text, so the result does not depend on `args`.
            options.mask = optarg;
            break;
        case 'd':
            options.dirsOnly = true;
            break;
        case 's':
            options.space = true;
            break;
        case 'k':
            options.keepGoing = true;
            break;
        case Vertical:
            options.vertical = optarg;
            break;
        case Branch:
            options.branch = optarg;
            break;
        case Horizontal:
            options.horizontal = optarg;
            break;
        case Blank:
            options.blank = optarg;
            break;
        case 'o':
            // Giving -o at all engages the optional, and RunLister then ignores whether standard
            // output is a terminal: encoding and line ends fall back to GBK and CR LF unless set
            // explicitly.
            options.output = optarg;
            break;
        case Encoding: {
            // Storing false differs from leaving the value unset: an explicit gbk holds on a
            // terminal too, where unset would mean UTF-8. The spellings are matched exactly, so
            // "Utf-8" is refused.
            const std::string value = optarg;
            if (value == "gbk" || value == "GBK")
                options.utf8 = false;
            else if (value == "utf-8" || value == "UTF-8" || value == "utf8")
                options.utf8 = true;
            else
                return UsageError("unknown encoding '" + value + "' (use gbk or utf-8)");
            break;
        }
        case Eol: {
            const std::string value = optarg;
            if (value == "crlf")
                options.crlf = true;
            else if (value == "lf")
                options.crlf = false;
            else
                return UsageError("unknown line end '" + value + "' (use crlf or lf)");
            break;
        }
        case 'j': {
            const std::string value = optarg;
            unsigned jobs = 0;
            // The limit is tested before each multiplication, so `jobs` is at most 256 there and
            // at most 2569 after it, which cannot overflow. "300" leaves the loop as 300 and fails
            // the range check; "99999" reaches 999 and is stopped at the fourth digit.
            for (const char digit : value) {
                if (digit < '0' || digit > '9' || jobs > kMaxJobs) {
                    jobs = 0;
                    break;
                }
                jobs = jobs * 10 + static_cast<unsigned>(digit - '0');
            }
            // Zero stands for every unreadable value: an empty argument, a sign or other
            // non-digit, or a number cut off above. Leading zeros are harmless, "007" gives 7.
            if (jobs < 1 || jobs > kMaxJobs) {
                return UsageError("bad number of jobs '" + value + "' (use 1 to "
                                  + std::to_string(kMaxJobs) + ")");
            }
            options.jobs = jobs;
            break;
        }
        case 'h':
            return Print(Usage());
        case Version:
            return Print(platform::VersionText(kProgramName, TRESVANE_VERSION));
        default:
            // Reached for an unknown option as well as for a missing argument; `c` is passed on
            // because it tells the two apart.
            return UsageError(platform::OptionErrorMessage(kLongOptions, args.Vector(), c));
        }
    }
    // Once getopt has returned -1, optind is the index of the first operand, so the difference is
    // the number of directories given.
    if (args.Count() - optind > 1)
        return UsageError("more than one directory given");
    if (args.Count() - optind == 1)
        options.directory = args.Vector()[optind];
    // The default is ".", so this happens only when an empty argument was passed, as a script does
    // with "$DIR" while the variable is empty.
    if (options.directory.empty())
        return UsageError("the directory name is empty (use . for the current directory)");
    return result;
}

} // namespace tresvane::cli
