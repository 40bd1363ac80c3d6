#pragma once

namespace tresvane::cli {

// The exit statuses of the lister.
enum class ExitStatus : int {
    Success = 0, // the walk ended
    Failure = 1, // an error ended the walk, or (with --keep-going) a directory was skipped
    BadUsage = 2, // the command line was not understood
    Signalled = 128, // plus the number of the signal that stopped the walk
};

constexpr ExitStatus SignalledBy(int signal)
{
    return static_cast<ExitStatus>(static_cast<int>(ExitStatus::Signalled) + signal);
}

} // namespace tresvane::cli
