// tresvane-list: writes the listing of a directory tree, as the window shows it, for scripts.

#include "cli/lister.h"
#include "cli/options.h"

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal)
{
    g_stopSignal = signal;
}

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

} // namespace

int main(int argc, char **argv)
{
    using namespace tresvane::cli;
    const CommandLine commandLine = ParseCommandLine({argv + 1, argv + argc});
    switch (commandLine.action) {
    case CommandLine::Action::PrintHelp:
        std::fputs(commandLine.text.c_str(), stdout);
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
