/*
 * On Windows, construction and destruction do nothing, as the class holds no state.
 */
#include "platform/stop_signals.h"

namespace tresvane::platform {

StopSignalsBlocked::StopSignalsBlocked() noexcept = default;

StopSignalsBlocked::~StopSignalsBlocked() = default;

} // namespace tresvane::platform
