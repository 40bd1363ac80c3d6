// The match counter: the matches in a text counted a bounded slice at a time, kept in step with
// the changes it is told of, and a match's place among all from the checkpoints the slices leave.

#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/search.h"
#include "text/search_scan.h"

#include <algorithm>
#include <iterator>

namespace tresvane::text {

MatchCounter::MatchCounter(SearchPattern pattern)
    : m_pattern(std::move(pattern))
{ }

template<typename Text>
bool MatchCounter::StepOver(const Text &text, std::size_t bytes, const void *source,
                            std::uint64_t stamp)
{
    if (!Current(source, stamp)) {
        m_source = source;
        m_stamp = stamp;
        m_line = 0;
        m_count = 0;
        m_checkpoints.clear();
    }
    const std::size_t lines = text.LineCount();
    if (m_pattern.FindsNothing()) {
        m_line = lines;
        return true;
    }
    const LineStore &store = text.Store();
    std::size_t counted = 0;
    while (m_line < lines && counted < std::max<std::size_t>(bytes, 1)) {
        // A slice of whole lines: store lines in one block, of at most kCheckpointBytes unless
        // one line is longer, or one edited line.
        std::size_t end = m_line + 1;
        std::size_t sliceBytes = text.Line(m_line).Size();
        const EditLayer::StoreRun run = text.StoreRunAt(m_line);
        if (run.count > 0) {
            const std::size_t runEnd
                    = std::min(store.BlockRunEnd(run.storeLine), run.storeLine + run.count);
            const char *const start = store.Line(run.storeLine).Data();
            const std::size_t room = std::min(kCheckpointBytes, std::max<std::size_t>(bytes, 1));
            std::size_t low = run.storeLine + 1;
            std::size_t high = runEnd;
            while (low < high) {
                const std::size_t mid = low + (high - low) / 2;
                if (static_cast<std::size_t>(store.Line(mid).Data() - start) <= room)
                    low = mid + 1;
                else
                    high = mid;
            }
            end = m_line + (low - run.storeLine);
            const platform::NarrowView lastLine = store.Line(low - 1);
            sliceBytes = static_cast<std::size_t>(lastLine.Data() + lastLine.Size() - start);
        }
        if (m_checkpoints.empty() || m_checkpoints.back().line != m_line)
            m_checkpoints.push_back({m_line, m_count});
        narrow_scan::ForEachMatch(text, m_pattern, m_line, end, [this](const TextMatch &) {
            ++m_count;
            return true;
        });
        // An empty line counts as a byte, so that a slice of empty lines ends too.
        counted += std::max<std::size_t>(sliceBytes, 1);
        m_line = end;
    }
    return m_line == lines;
}

template<typename Text>
std::optional<std::uint64_t> MatchCounter::CountBefore(const Text &text,
                                                       TextPosition position) const
{
    if (position.line >= m_line)
        return std::nullopt;
    if (m_pattern.FindsNothing())
        return 0;
    const auto checkpoint
            = std::partition_point(m_checkpoints.begin(), m_checkpoints.end(),
                                   [&](const Checkpoint &c) { return c.line <= position.line; });
    if (checkpoint == m_checkpoints.begin())
        return std::nullopt;
    std::uint64_t before = std::prev(checkpoint)->before;
    narrow_scan::ForEachMatch(text, m_pattern, std::prev(checkpoint)->line, position.line + 1,
                              [&](const TextMatch &match) {
                                  if (match.line == position.line && match.first >= position.offset)
                                      return false;
                                  ++before;
                                  return true;
                              });
    return before;
}

bool MatchCounter::Step(const EditLayer &text, std::size_t bytes)
{
    return StepOver(text, bytes, &text, text.Revision());
}

bool MatchCounter::Done(const EditLayer &text) const noexcept
{
    return Current(&text, text.Revision()) && m_line == text.LineCount();
}

void MatchCounter::Changed(const EditLayer &text, const LineChange &change)
{
    // A change after one it was not told of leaves the count to start again at the next step.
    if (!Current(&text, text.RevisionBefore()))
        return;
    m_stamp = text.Revision();
    if (change.first >= m_line)
        return; // the lines counted are as they were
    // The checkpoints at or before the change's first line count lines the change left alone.
    const auto kept
            = std::partition_point(m_checkpoints.begin(), m_checkpoints.end(),
                                   [&](const Checkpoint &c) { return c.line <= change.first; });
    m_checkpoints.erase(kept, m_checkpoints.end());
    if (m_checkpoints.empty()) {
        m_line = 0;
        m_count = 0;
    } else {
        m_line = m_checkpoints.back().line;
        m_count = m_checkpoints.back().before;
    }
}

std::optional<std::uint64_t> MatchCounter::MatchesBefore(const EditLayer &text,
                                                         TextPosition position) const
{
    if (!Current(&text, text.Revision()))
        return std::nullopt;
    return CountBefore(text, position);
}

bool MatchCounter::Step(const LineStore &store, std::size_t bytes)
{
    return StepOver(narrow_scan::StoreText(store), bytes, &store, store.Generation());
}

bool MatchCounter::Done(const LineStore &store) const noexcept
{
    return Current(&store, store.Generation()) && m_line == store.LineCount();
}

std::optional<std::uint64_t> MatchCounter::MatchesBefore(const LineStore &store,
                                                         TextPosition position) const
{
    if (!Current(&store, store.Generation()))
        return std::nullopt;
    return CountBefore(narrow_scan::StoreText(store), position);
}

} // namespace tresvane::text
