// The lister's run: the walk written to its output, the stop signals, and the errors reported on
// standard error with the exit status.

#include "cli/lister.h"

#include "cli/output.h"
#include "listing/walk.h"
#include "platform/codepage.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "session/marks.h"

#include <cstdio>
#include <memory>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace tresvane::cli {
namespace {

// Writes "tresvane-list: MESSAGE" to standard error, with a full stop after the message when it
// ends in a letter or a digit.
void ReportError(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, platform::WithFullStop(message).c_str());
}

// "tresvane-list: PATH: REASON", PATH the directory as the file system names it.
void ReportError(const std::string &path, const std::string &reason)
{
    ReportError(path + ": " + reason);
}

void ReportWalkError(const listing::WalkError &error)
{
    ReportError(platform::Utf8FromNative(error.NativePath()), error.what());
}

class ListerHost : public listing::WalkHost
{
public:
    ListerHost(const Options &options, ListingOutput &output, const StopSignal &stopSignal)
        : m_output(output)
        , m_stopSignal(stopSignal)
        , m_marks(session::ToMarks(
                  {options.vertical, options.branch, options.horizontal, options.blank}))
        , m_mask(platform::ToAnsi(options.mask))
        , m_space(options.space)
        , m_hideFiles(options.dirsOnly)
        , m_keepGoing(options.keepGoing)
    { }

    void AppendLine(platform::NarrowView line) override { m_output.Line(line); }
    platform::NarrowString LineMark() override { return session::LineMarkOf(m_marks, m_space); }
    platform::NarrowString BlankMark() override { return m_marks.blank; }
    platform::NarrowString BranchMark() override { return m_marks.branch; }
    platform::NarrowString HorizontalMark() override { return m_marks.horizontal; }
    bool SpaceMode() override { return m_space; }
    bool HideFiles() override { return m_hideFiles; }
    platform::NarrowString FileMask() override { return m_mask; }
    void PumpMessages() override { }
    bool StopRequested() override { return m_stopSignal.load(std::memory_order_relaxed) != 0; }

    // With --keep-going a directory that cannot be entered is reported and passed over.
    bool SkipDirectory(platform::NarrowView, const listing::WalkError &error) override
    {
        if (!m_keepGoing)
            return false;
        ReportWalkError(error);
        ++m_skipped;
        return true;
    }

    int Skipped() const noexcept { return m_skipped; }

private:
    ListingOutput &m_output;
    const StopSignal &m_stopSignal;
    session::Marks m_marks;
    platform::NarrowString m_mask;
    bool m_space;
    bool m_hideFiles;
    bool m_keepGoing;
    int m_skipped = 0;
};

#ifdef _WIN32
bool StandardOutputIsTerminal()
{
    return ::_isatty(::_fileno(stdout)) != 0;
}

void RaiseOpenFileLimit() { }
#else
bool StandardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) != 0;
}

void RaiseOpenFileLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}
#endif

} // namespace

ExitStatus RunLister(const Options &options, const StopSignal &stopSignal)
{
    const bool terminal = !options.output && StandardOutputIsTerminal();
    OutputFormat format;
    format.utf8 = options.utf8.value_or(terminal);
    format.crlf = options.crlf.value_or(!terminal);
    format.hideControls = terminal;
    RaiseOpenFileLimit();

    // A directory that is not there, or is no directory, is refused before any output.
    platform::NativeString directory;
    try {
        directory = platform::AbsoluteDirectory(options.directory);
    } catch (const platform::IoError &e) {
        ReportError(options.directory, e.what());
        return ExitStatus::Failure;
    }
    if (const std::string why = platform::WhyNotADirectory(directory); !why.empty()) {
        ReportError(options.directory, why);
        return ExitStatus::Failure;
    }

    std::unique_ptr<ListingOutput> output;
    try {
        output = std::make_unique<ListingOutput>(options.output, format);
    } catch (const std::exception &e) {
        ReportError(e.what());
        return ExitStatus::Failure;
    }

    bool failed = false; // an error ended the walk
    bool outputFailed = false; // the output itself failed
    int skipped = 0; // directories passed over with --keep-going
    try {
        // Before the first line: out of descriptors later, a skipped directory is still named.
        platform::OpenConverters();
        output->Line(listing::NarrowPath(directory));
        ListerHost host(options, *output, stopSignal);
        listing::ReadAheadOptions readAhead;
        readAhead.threads = options.jobs;
        listing::WalkDirectory(host, directory, readAhead);
        skipped = host.Skipped();
    } catch (const listing::WalkError &e) {
        ReportWalkError(e);
        failed = true;
    } catch (const platform::FileError &e) {
        ReportError(e.what());
        failed = outputFailed = true;
    } catch (const std::exception &e) {
        ReportError(e.what());
        failed = true;
    }
    const int signal = stopSignal.load();

    if (!failed && signal == 0) {
        // The walk ended: only now does the listing become the output file.
        try {
            output->Commit();
        } catch (const std::exception &e) {
            ReportError(e.what());
            return ExitStatus::Failure;
        }
        return skipped > 0 ? ExitStatus::Failure : ExitStatus::Success;
    }

    // After an error or a stop the lines so far still go to standard output or a device; a file
    // is left as it was.
    if (!outputFailed) {
        try {
            output->Abandon();
        } catch (const std::exception &e) {
            ReportError(e.what());
        }
    }
    if (output->ReplacesFile())
        ReportError("File \"" + *options.output + "\" was not written");
    return failed ? ExitStatus::Failure : SignalledBy(signal);
}

} // namespace tresvane::cli
