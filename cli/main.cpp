// tresvane-list: writes the listing of a directory tree, as the window shows it, for scripts.

#include "listing/walk.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/io_error.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tresvane;

constexpr const char *kProgram = "tresvane-list";
constexpr const char *kVersion = "0.1.0";

volatile std::sig_atomic_t g_stopRequested = 0;

void OnInterrupt(int)
{
    g_stopRequested = 1;
}

const char *const kUsage = R"(Usage: tresvane-list [options] [DIR]
Writes the listing of the directory tree under DIR (default: the current directory).

  -m, --mask MASK          file mask (default "*.*"); directories are always walked
  -d, --dirs-only          hide files: write directory lines only
  -s, --space              space mode: draw directory lines with the blank mark,
                           file lines without a connector
      --vertical MARK      vertical mark (default "|")
      --branch MARK        branch mark (default "├")
      --horizontal MARK    horizontal mark (default "─")
      --blank MARK         blank mark (default " ")
  -o, --output FILE        write FILE, replacing it only when the listing is complete
      --encoding ENC       gbk or utf-8 (default gbk; utf-8 on a terminal)
      --eol EOL            crlf or lf (default crlf; lf on a terminal)
  -h, --help               show this help
      --version            show the version

Exit status: 0 when the walk ended, 1 when an error ended it, 2 for bad usage,
130 when interrupted. The lines written before an error or an interrupt are kept.
)";

struct Options
{
    std::string directory = ".";
    std::string mask = "*.*";
    bool dirsOnly = false;
    bool space = false;
    std::string vertical = "|";
    std::string branch = "├";
    std::string horizontal = "─";
    std::string blank = " ";
    std::optional<std::string> output;
    std::optional<bool> utf8;
    std::optional<bool> crlf;
};

[[noreturn]] void UsageError(const std::string &what)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, what.c_str(),
                 kProgram);
    std::exit(2);
}

Options ParseOptions(int argc, char **argv)
{
    enum { Vertical = 256, Branch, Horizontal, Blank, Encoding, Eol, Version };
    static const option longOptions[] = {
            {"mask", required_argument, nullptr, 'm'},
            {"dirs-only", no_argument, nullptr, 'd'},
            {"space", no_argument, nullptr, 's'},
            {"vertical", required_argument, nullptr, Vertical},
            {"branch", required_argument, nullptr, Branch},
            {"horizontal", required_argument, nullptr, Horizontal},
            {"blank", required_argument, nullptr, Blank},
            {"output", required_argument, nullptr, 'o'},
            {"encoding", required_argument, nullptr, Encoding},
            {"eol", required_argument, nullptr, Eol},
            {"help", no_argument, nullptr, 'h'},
            {"version", no_argument, nullptr, Version},
            {nullptr, 0, nullptr, 0},
    };
    Options options;
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":m:dso:h", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'm':
            options.mask = optarg;
            break;
        case 'd':
            options.dirsOnly = true;
            break;
        case 's':
            options.space = true;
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
            options.output = optarg;
            break;
        case Encoding: {
            const std::string value = optarg;
            if (value == "gbk" || value == "GBK")
                options.utf8 = false;
            else if (value == "utf-8" || value == "UTF-8" || value == "utf8")
                options.utf8 = true;
            else
                UsageError("unknown encoding '" + value + "' (use gbk or utf-8)");
            break;
        }
        case Eol: {
            const std::string value = optarg;
            if (value == "crlf")
                options.crlf = true;
            else if (value == "lf")
                options.crlf = false;
            else
                UsageError("unknown line end '" + value + "' (use crlf or lf)");
            break;
        }
        case 'h':
            std::fputs(kUsage, stdout);
            std::exit(0);
        case Version:
            std::printf("%s %s\n", kProgram, kVersion);
            std::exit(0);
        case ':':
            UsageError(std::string("option '") + argv[optind - 1] + "' needs a value");
        default:
            UsageError(std::string("unknown option '") + argv[optind - 1] + "'");
        }
    }
    if (argc - optind > 1)
        UsageError("more than one directory given");
    if (argc - optind == 1)
        options.directory = argv[optind];
    if (options.directory.empty())
        UsageError("the directory is empty");
    return options;
}

bool SameFile(const char *a, const char *b)
{
    struct stat sa
    {
    }, sb {};
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

// The directory as an absolute path without resolving links: relative to the shell's logical
// working directory where that still names the current directory, with "." and ".." taken
// lexically; no trailing "/" except for "/" itself.
std::string AbsoluteLogicalPath(const std::string &dir)
{
    std::string combined;
    if (dir.front() == '/') {
        combined = dir;
    } else {
        const char *pwd = std::getenv("PWD");
        if (pwd && pwd[0] == '/' && SameFile(pwd, ".")) {
            combined = pwd;
        } else {
            std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
            if (!cwd)
                throw platform::IoError::FromErrno(errno);
            combined = cwd.get();
        }
        combined += '/';
        combined += dir;
    }
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= combined.size()) {
        const std::size_t slash = std::min(combined.find('/', i), combined.size());
        const std::string part = combined.substr(i, slash - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = slash + 1;
    }
    std::string result;
    for (const std::string &part : parts)
        result += '/' + part;
    return result.empty() ? "/" : result;
}

// Where the lines go: a file replaced when complete, or standard output as the lines come.
class Output
{
public:
    Output(const std::optional<std::string> &file, bool utf8, bool crlf)
        : m_utf8(utf8)
        , m_eol(crlf ? "\r\n" : "\n")
    {
        if (file)
            m_file = std::make_unique<platform::AtomicFile>(*file);
        m_buffer.reserve(kBufferSize);
    }

    void Line(std::string_view narrow)
    {
        if (m_utf8)
            m_buffer.append(platform::FromAnsi(narrow));
        else
            m_buffer.append(narrow);
        m_buffer.append(m_eol);
        if (m_buffer.size() >= kBufferSize)
            Flush();
    }

    void Finish()
    {
        Flush();
        if (m_file)
            m_file->Commit();
        else if (std::fflush(stdout) != 0)
            throw platform::FileError(std::string("Cannot write standard output. ")
                                      + std::strerror(errno));
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;

    void Flush()
    {
        if (m_file) {
            m_file->Write(m_buffer);
        } else if (!m_buffer.empty()
                   && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size()) {
            throw platform::FileError(std::string("Cannot write standard output. ")
                                      + std::strerror(errno));
        }
        m_buffer.clear();
    }

    bool m_utf8;
    std::string m_eol;
    std::unique_ptr<platform::AtomicFile> m_file;
    std::string m_buffer;
};

class ListerHost : public listing::WalkHost
{
public:
    ListerHost(const Options &options, Output &output)
        : m_output(output)
        , m_vertical(platform::ToAnsi(options.vertical))
        , m_branch(platform::ToAnsi(options.branch))
        , m_horizontal(platform::ToAnsi(options.horizontal))
        , m_blank(platform::ToAnsi(options.blank))
        , m_mask(platform::ToAnsi(options.mask))
        , m_space(options.space)
        , m_hideFiles(options.dirsOnly)
    { }

    void AppendLine(std::string_view line) override { m_output.Line(line); }
    std::string LineMark() override { return m_space ? m_blank : m_vertical; }
    std::string BlankMark() override { return m_blank; }
    std::string BranchMark() override { return m_branch; }
    std::string HorizontalMark() override { return m_horizontal; }
    bool SpaceMode() override { return m_space; }
    bool HideFiles() override { return m_hideFiles; }
    std::string FileMask() override { return m_mask; }
    void PumpMessages() override { }
    bool StopRequested() override { return g_stopRequested != 0; }

private:
    Output &m_output;
    std::string m_vertical, m_branch, m_horizontal, m_blank, m_mask;
    bool m_space;
    bool m_hideFiles;
};

// A deep tree holds one descriptor per level open; allow as many as the system lets us.
void RaiseOpenFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void ReportError(const std::string &message)
{
    std::fprintf(stderr, "%s\n", platform::WithFullStop(message).c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = ParseOptions(argc, argv);
    const bool terminal = !options.output && ::isatty(STDOUT_FILENO);
    const bool utf8 = options.utf8.value_or(terminal);
    const bool crlf = options.crlf.value_or(!terminal);

    struct sigaction action
    {
    };
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART; // a blocked write goes on; the walk sees the request next
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    RaiseOpenFileLimit();

    std::unique_ptr<Output> output;
    try {
        output = std::make_unique<Output>(options.output, utf8, crlf);
    } catch (const std::exception &e) {
        ReportError(e.what());
        return 1;
    }

    int status = 0;
    try {
        const std::string directory = AbsoluteLogicalPath(options.directory);
        output->Line(listing::NarrowPath(directory));
        ListerHost host(options, *output);
        listing::WalkDirectory(host, directory);
    } catch (const platform::FileError &e) {
        ReportError(e.what());
        return 1;
    } catch (const std::exception &e) {
        ReportError(e.what());
        status = 1;
    }
    try {
        output->Finish();
    } catch (const std::exception &e) {
        ReportError(e.what());
        return 1;
    }
    if (status == 0 && g_stopRequested)
        return 130;
    return status;
}
