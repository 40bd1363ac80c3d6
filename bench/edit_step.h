#pragma once

// The editing figures' steps as both window benchmarks time and print them.

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tresvane::bench {

// A step timed until the text painted; not done when it did not paint.
struct Step
{
    bool done = false;
    double ms = 0;
};

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One figure: the step's time beside its peer's and the target, or why there is none.
inline void PrintStep(const char *name, const Step &step, double peer, const char *peerName,
                      const char *target, const char *why)
{
    if (!step.done) {
        std::printf("%-36s n/a (%s)\n", name, why);
        return;
    }
    std::printf("%-36s %9.2f ms, %s %.2f ms, %.1fx (target: %s)\n", name, step.ms, peerName, peer,
                peer > 0 ? step.ms / peer : 0.0, target);
}

} // namespace tresvane::bench
