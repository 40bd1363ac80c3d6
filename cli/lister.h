#pragma once

#include "cli/exit_status.h"
#include "cli/options.h"

#include <atomic>

namespace tresvane::cli {

// The number of the signal that asked the walk to stop, 0 while none has. Set from a signal
// handler, which may run on any thread that does not block the signal: a lock-free atomic is
// safe to write there and to read from the walk.
using StopSignal = std::atomic<int>;
static_assert(StopSignal::is_always_lock_free);

// Writes the listing the options ask for, to standard output or the output file; errors go to
// standard error as the error report words them. The output file is replaced only when the walk
// ended normally; after an error or a stop it is left as it was (standard error says so), while
// standard output keeps the lines written so far. `stopSignal` is read between lines: once it
// holds a signal number the walk stops and the run ends with 128 + that number. With
// --keep-going, directories that cannot be entered are reported and passed over, and the run
// ends with Failure. Raises the process's limit of open files to what the system allows (a deep
// tree holds one descriptor per level).
ExitStatus RunLister(const Options &options, const StopSignal &stopSignal);

} // namespace tresvane::cli
