#include "cli/lister.h"

#include "cli/output.h"
#include "listing/walk.h"
#include "platform/codepage.h"
#include "platform/io_error.h"
#include "platform/path.h"

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace tresvane::cli {
namespace {

class ListerHost : public listing::WalkHost
{
public:
    ListerHost(const Options &options, ListingOutput &output,
               const volatile std::sig_atomic_t &stopSignal)
        : m_output(output)
        , m_stopSignal(stopSignal)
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
    bool StopRequested() override { return m_stopSignal != 0; }

private:
    ListingOutput &m_output;
    const volatile std::sig_atomic_t &m_stopSignal;
    std::string m_vertical, m_branch, m_horizontal, m_blank, m_mask;
    bool m_space;
    bool m_hideFiles;
};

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

ExitStatus RunLister(const Options &options, const volatile std::sig_atomic_t &stopSignal)
{
    const bool terminal = !options.output && ::isatty(STDOUT_FILENO);
    OutputFormat format;
    format.utf8 = options.utf8.value_or(terminal);
    format.crlf = options.crlf.value_or(!terminal);
    RaiseOpenFileLimit();

    std::unique_ptr<ListingOutput> output;
    try {
        output = std::make_unique<ListingOutput>(options.output, format);
    } catch (const std::exception &e) {
        ReportError(e.what());
        return ExitStatus::Failure;
    }

    ExitStatus status = ExitStatus::Success;
    try {
        const std::string directory
                = platform::LogicalAbsolutePath(options.directory, platform::WorkingDirectory());
        output->Line(listing::NarrowPath(directory));
        ListerHost host(options, *output, stopSignal);
        listing::WalkDirectory(host, directory);
    } catch (const platform::FileError &e) {
        ReportError(e.what());
        return ExitStatus::Failure;
    } catch (const std::exception &e) {
        ReportError(e.what());
        status = ExitStatus::Failure;
    }
    try {
        output->Commit();
    } catch (const std::exception &e) {
        ReportError(e.what());
        return ExitStatus::Failure;
    }
    if (status == ExitStatus::Success && stopSignal != 0)
        return SignalledBy(stopSignal);
    return status;
}

} // namespace tresvane::cli
