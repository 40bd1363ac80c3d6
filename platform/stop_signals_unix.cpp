// The stop signals on POSIX systems: kept away from helper threads, so that the program's handler
// runs on the thread that started them.

#include "platform/stop_signals.h"

#include <initializer_list>
#include <pthread.h>

namespace tresvane::platform {

StopSignalsBlocked::StopSignalsBlocked() noexcept
{
    sigset_t stop;
    sigemptyset(&stop);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stop, signal);
    m_blocked = ::pthread_sigmask(SIG_BLOCK, &stop, &m_previous) == 0;
}

StopSignalsBlocked::~StopSignalsBlocked()
{
    // After a failed block there is no saved mask to restore.
    if (m_blocked)
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

} // namespace tresvane::platform
