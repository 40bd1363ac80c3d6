#pragma once

#include "cli/exit_status.h"
#include "cli/options.h"

#include <csignal>

namespace tresvane::cli {

// Writes the listing the options ask for, to standard output or the output file; errors go to
// standard error as the error report words them. `stopSignal` is read between lines: once it
// holds a signal number the walk stops and the run ends with 128 + that number. Raises the
// process's limit of open files to what the system allows (a deep tree holds one descriptor per
// level).
ExitStatus RunLister(const Options &options, const volatile std::sig_atomic_t &stopSignal);

} // namespace tresvane::cli
