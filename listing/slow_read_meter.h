#pragma once

// Tells from the times directory reads take whether most of the recent ones were slow, which is
// when reading ahead pays. A plain value: it reads no clock and knows no thread; it is told each
// read's time and entry count.

#include <chrono>
#include <cstddef>

namespace tresvane::listing {

class SlowReadMeter
{
public:
    // The meter turns slow once the share of slow reads among the recent ones passes kTurnSlow,
    // and fast again once it drops below kTurnFast; in between it keeps its state, so that a
    // mix of reads near the threshold does not switch it back and forth.
    static constexpr double kTurnSlow = 0.5;
    static constexpr double kTurnFast = 0.25;
    // The weight of the newest read in the share: the share reflects the last few dozen reads.
    static constexpr double kNewestWeight = 1.0 / 16;

    // A read is slow when it takes longer than `slowRead` plus kSlowReadPerEntry for each of its
    // entries. A zero `slowRead` makes a meter that is slow from the start, whatever it is told.
    explicit SlowReadMeter(std::chrono::nanoseconds slowRead) noexcept;

    // Whether most recent reads were slow.
    bool Slow() const noexcept { return m_slow; }

    // Takes one read into account: it took `elapsed` and gave `entries` entries. True when this
    // read turned the meter slow.
    bool Note(std::chrono::nanoseconds elapsed, std::size_t entries) noexcept;

    // Forgets the reads so far: the meter is fast, and turns slow only after further slow reads.
    void Reset() noexcept;

private:
    std::chrono::nanoseconds m_slowRead;
    bool m_slow;
    double m_slowShare = 0; // the recent share of slow reads
};

} // namespace tresvane::listing
