// The slow-read meter: whether most recent directory reads were slow, from their times and sizes.

#include "listing/slow_read_meter.h"

#include "listing/read_ahead_options.h"

namespace tresvane::listing {

// Keeps a running share of slow reads that Note updates and holds against two thresholds to switch
// the state; with a zero slowRead, Note and Reset return early, so the state stays slow.
SlowReadMeter::SlowReadMeter(std::chrono::nanoseconds slowRead) noexcept
    : m_slowRead(slowRead)
    , m_slow(slowRead.count() == 0)
{ }

bool SlowReadMeter::Note(std::chrono::nanoseconds elapsed, std::size_t entries) noexcept
{
    if (m_slowRead.count() == 0)
        return false;
    const auto allowance
            = m_slowRead + kSlowReadPerEntry * static_cast<std::chrono::nanoseconds::rep>(entries);
    // From a share of 0, ten slow reads in a row give about 0.48 and the eleventh about 0.51,
    // which passes kTurnSlow.
    m_slowShare += ((elapsed > allowance ? 1.0 : 0.0) - m_slowShare) * kNewestWeight;
    if (m_slow && m_slowShare < kTurnFast) {
        m_slow = false;
    } else if (!m_slow && m_slowShare > kTurnSlow) {
        m_slow = true;
        return true;
    }
    return false;
}

void SlowReadMeter::Reset() noexcept
{
    if (m_slowRead.count() == 0)
        return;
    m_slow = false;
    m_slowShare = 0;
}

} // namespace tresvane::listing
