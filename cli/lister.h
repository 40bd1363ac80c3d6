#pragma once

#include "cli/exit_status.h"
#include "cli/options.h"

#include <csignal>

namespace tresvane::cli {

// Writes the listing the options ask for, to standard output or the output file; errors go to
// standard error as the error report words them. The output file is replaced only when the walk
// ended normally; after an error or a stop it is left as it was (standard error says so), while
// standard output keeps the lines written so far. `stopSignal` is read between lines: once it
// holds a signal number the walk stops and the run ends with 128 + that number. With
// --keep-going, directories that cannot be entered are reported and passed over, and the run
// ends with Failure. Raises the process's limit of open files to what the system allows (a deep
// tree holds one descriptor per level).
ExitStatus RunLister(const Options &options, const volatile std::sig_atomic_t &stopSignal);

} // namespace tresvane::cli
