// tresvane-list: writes the listing of a directory tree, as the window shows it, for scripts.

#include "cli/lister.h"
#include "cli/options.h"
#include "platform/command_line.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>
#ifdef _WIN32
#include "platform/codepage.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// clang-format off: needs windows.h first
#include <shellapi.h>
// clang-format on
#endif

namespace {

tresvane::cli::StopSignal g_stopSignal {0};

void OnStopSignal(int signal)
{
    g_stopSignal.store(signal, std::memory_order_relaxed);
}

#ifdef _WIN32
// Ctrl+C and Ctrl+Break in a console come as SIGINT and SIGBREAK; a plain TerminateProcess
// cannot be caught.
void CatchStopSignals()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGBREAK, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

// The arguments as UTF-8. The narrow argv would hold them in the code page, where a mark such as
// "├" or a name the code page lacks would turn into "?".
std::vector<std::string> Arguments(int, char **)
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(tresvane::platform::Utf8FromNative(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

// Standard output and error take the bytes as they are: in text mode every LF would gain a CR
// (CR LF lines would end in CR CR LF). A console shows UTF-8, the lister's terminal encoding.
void PrepareStandardStreams()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    if (::_isatty(::_fileno(stdout)) || ::_isatty(::_fileno(stderr)))
        ::SetConsoleOutputCP(CP_UTF8);
}
#else
void CatchStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART; // a blocked write goes on; the walk sees the request next
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

std::vector<std::string> Arguments(int argc, char **argv)
{
    return {argv + 1, argv + argc};
}

void PrepareStandardStreams() { }
#endif

} // namespace

int main(int argc, char **argv)
{
    using namespace tresvane::cli;
    PrepareStandardStreams();
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    switch (commandLine.action) {
    case CommandLine::Action::PrintHelp:
        if (!tresvane::platform::PrintToStandardOutput(kProgramName, commandLine.text))
            return static_cast<int>(ExitStatus::Failure);
        return static_cast<int>(commandLine.status);
    case CommandLine::Action::UsageError:
        std::fputs(commandLine.text.c_str(), stderr);
        return static_cast<int>(commandLine.status);
    case CommandLine::Action::Run:
        break;
    }
    CatchStopSignals();
    return static_cast<int>(RunLister(commandLine.options, g_stopSignal));
}
