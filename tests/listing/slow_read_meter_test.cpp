// The slow-read meter turns slow once most recent reads were slow and fast again once few were,
// counts a read against an allowance that grows with its entries, and with a zero threshold is
// slow whatever it is told.

#include "listing/read_ahead_options.h"
#include "listing/slow_read_meter.h"

#include <chrono>
#include <cstddef>
#include <gtest/gtest.h>
#include <vector>

namespace tresvane::listing {
namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

// `count` reads in a row, each taking `elapsed` and giving `entries` entries.
struct Reads
{
    nanoseconds elapsed;
    std::size_t entries;
    int count;
};

// Far over and far under the default threshold, for a directory of no entries.
constexpr nanoseconds kSlow = microseconds(1000);
constexpr nanoseconds kFast = microseconds(10);
// Exactly what a read of 500 entries is allowed at the default threshold.
constexpr nanoseconds kAllowed500 = kSlowRead + 500 * kSlowReadPerEntry;

struct Outcome
{
    bool slow; // at the end
    std::vector<int> turnedSlowAt; // the reads (counted from 1) that turned the meter slow

    bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    out << (o.slow ? "slow" : "fast") << ", turned slow at";
    for (const int read : o.turnedSlowAt)
        out << " " << read;
    return out;
}

Outcome NoteReads(SlowReadMeter &meter, const std::vector<Reads> &reads, int counted = 0)
{
    Outcome outcome {false, {}};
    for (const Reads &run : reads) {
        for (int i = 0; i < run.count; ++i) {
            ++counted;
            if (meter.Note(run.elapsed, run.entries))
                outcome.turnedSlowAt.push_back(counted);
        }
    }
    outcome.slow = meter.Slow();
    return outcome;
}

TEST(SlowReadMeter, TurnsWithTheShareOfSlowReads)
{
    // The share weighs the newest read 1/16: eleven slow reads in a row are the first to pass
    // half, and from there eleven fast ones are the first to bring it below a quarter.
    struct Case
    {
        const char *what;
        nanoseconds slowRead;
        std::vector<Reads> reads;
        Outcome expected;
    };
    const std::vector<Case> cases = {
            {"no reads yet", kSlowRead, {}, {false, {}}},
            {"ten slow reads are not yet most", kSlowRead, {{kSlow, 0, 10}}, {false, {}}},
            {"the eleventh slow read in a row turns it slow",
             kSlowRead,
             {{kSlow, 0, 11}},
             {true, {11}}},
            {"fast reads after keep it slow down to the lower threshold",
             kSlowRead,
             {{kSlow, 0, 11}, {kFast, 0, 10}},
             {true, {11}}},
            {"the next fast read takes it below and turns it fast",
             kSlowRead,
             {{kSlow, 0, 11}, {kFast, 0, 11}},
             {false, {11}}},
            {"slow reads turn it slow again, fewer from a share left over",
             kSlowRead,
             {{kSlow, 0, 11}, {kFast, 0, 11}, {kSlow, 0, 7}},
             {true, {11, 29}}},
            {"many fast reads", kSlowRead, {{kFast, 0, 100}}, {false, {}}},
            {"reads of exactly the allowance for their entries are fast",
             kSlowRead,
             {{kAllowed500, 500, 40}},
             {false, {}}},
            {"a nanosecond over the allowance is slow",
             kSlowRead,
             {{kAllowed500 + nanoseconds(1), 500, 11}},
             {true, {11}}},
            {"a slow read of a directory of many entries is fast",
             kSlowRead,
             {{kSlow, 1000, 40}},
             {false, {}}},
            {"a threshold of its own", microseconds(5000), {{kSlow, 0, 40}}, {false, {}}},
            {"zero threshold: slow from the start", nanoseconds(0), {}, {true, {}}},
            {"zero threshold: slow whatever the reads take",
             nanoseconds(0),
             {{kFast, 0, 100}, {kSlow, 0, 20}, {nanoseconds(0), 100000, 20}},
             {true, {}}},
    };
    for (const Case &c : cases) {
        SlowReadMeter meter(c.slowRead);
        EXPECT_EQ(NoteReads(meter, c.reads), c.expected) << c.what;
    }
}

TEST(SlowReadMeter, ResetForgetsTheReadsSoFar)
{
    SlowReadMeter meter(kSlowRead);
    ASSERT_EQ(NoteReads(meter, {{kSlow, 0, 40}}), (Outcome {true, {11}}));
    meter.Reset();
    EXPECT_FALSE(meter.Slow());
    // As from the start: the share left by forty slow reads does not count.
    EXPECT_EQ(NoteReads(meter, {{kSlow, 0, 10}}), (Outcome {false, {}}));
    EXPECT_EQ(NoteReads(meter, {{kSlow, 0, 1}}, 10), (Outcome {true, {11}}));

    SlowReadMeter always(nanoseconds(0));
    always.Reset();
    EXPECT_TRUE(always.Slow()) << "a zero threshold stays slow";
}

} // namespace
} // namespace tresvane::listing
