// The match counter: the matches in a store counted a bounded slice at a time, and a match's
// place among all from the checkpoints the slices leave.

#include "text/line_store.h"
#include "text/search.h"
#include "text/search_scan.h"

#include <algorithm>
#include <iterator>

namespace tresvane::text {

MatchCounter::MatchCounter(SearchPattern pattern)
    : m_pattern(std::move(pattern))
{ }

bool MatchCounter::Step(const LineStore &store, std::size_t bytes)
{
    if (store.Generation() != m_generation) {
        m_generation = store.Generation();
        m_line = 0;
        m_count = 0;
        m_checkpoints.clear();
    }
    const std::size_t lines = store.LineCount();
    if (m_pattern.FindsNothing()) {
        m_line = lines;
        return true;
    }
    std::size_t counted = 0;
    while (m_line < lines && counted < std::max<std::size_t>(bytes, 1)) {
        // A slice of whole lines in one block, of at most kCheckpointBytes unless one line is
        // longer.
        const std::size_t runEnd = store.BlockRunEnd(m_line);
        const char *const start = store.Line(m_line).Data();
        const std::size_t room = std::min(kCheckpointBytes, std::max<std::size_t>(bytes, 1));
        std::size_t low = m_line + 1;
        std::size_t high = runEnd;
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (static_cast<std::size_t>(store.Line(mid).Data() - start) <= room)
                low = mid + 1;
            else
                high = mid;
        }
        const std::size_t end = low;
        if (m_checkpoints.empty() || m_checkpoints.back().line != m_line)
            m_checkpoints.push_back({m_line, m_count});
        narrow_scan::ForEachMatch(store, m_pattern, m_line, end, [this](const TextMatch &) {
            ++m_count;
            return true;
        });
        const platform::NarrowView lastLine = store.Line(end - 1);
        counted += static_cast<std::size_t>(lastLine.Data() + lastLine.Size() - start);
        m_line = end;
    }
    return m_line == lines;
}

bool MatchCounter::Done(const LineStore &store) const noexcept
{
    return store.Generation() == m_generation && m_line == store.LineCount();
}

std::optional<std::uint64_t> MatchCounter::MatchesBefore(const LineStore &store,
                                                         TextPosition position) const
{
    if (store.Generation() != m_generation || position.line >= m_line)
        return std::nullopt;
    if (m_pattern.FindsNothing())
        return 0;
    const auto checkpoint
            = std::partition_point(m_checkpoints.begin(), m_checkpoints.end(),
                                   [&](const Checkpoint &c) { return c.line <= position.line; });
    if (checkpoint == m_checkpoints.begin())
        return std::nullopt;
    std::uint64_t before = std::prev(checkpoint)->before;
    narrow_scan::ForEachMatch(store, m_pattern, std::prev(checkpoint)->line, position.line + 1,
                              [&](const TextMatch &match) {
                                  if (match.line == position.line && match.first >= position.offset)
                                      return false;
                                  ++before;
                                  return true;
                              });
    return before;
}

} // namespace tresvane::text
