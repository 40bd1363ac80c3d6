#pragma once

// The signals that ask the process to stop (SIGINT, SIGTERM, SIGHUP on POSIX systems), kept away
// from helper threads, so that a handler the program installs for them always runs on the thread
// that started the helpers.

#ifndef _WIN32
#include <signal.h>
#endif

namespace tresvane::platform {

// While it lives, the calling thread blocks the stop signals; a thread started meanwhile
// inherits the block and keeps it for good. The calling thread's mask is as before once it is
// destroyed, and a stop signal that came meanwhile is handled then. Does nothing on Windows,
// whose console control handlers run on a thread of their own.
class StopSignalsBlocked
{
public:
    StopSignalsBlocked() noexcept;
    ~StopSignalsBlocked();
    StopSignalsBlocked(const StopSignalsBlocked &) = delete;
    StopSignalsBlocked &operator=(const StopSignalsBlocked &) = delete;

private:
#ifndef _WIN32
    sigset_t m_previous {};
    bool m_blocked = false;
#endif
};

} // namespace tresvane::platform
