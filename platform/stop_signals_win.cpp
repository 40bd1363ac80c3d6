// The stop signals on Windows: nothing to keep from helper threads, as the console's stop handler
// runs on a thread of its own.

#include "platform/stop_signals.h"

namespace tresvane::platform {

StopSignalsBlocked::StopSignalsBlocked() noexcept = default;

StopSignalsBlocked::~StopSignalsBlocked() = default;

} // namespace tresvane::platform
