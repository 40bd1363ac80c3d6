// Find next and previous over the store's lines, each going round the end of the text when the
// matches on its side of the place run out.

#include "text/search.h"

#include "text/line_store.h"
#include "text/search_scan.h"

#include <algorithm>

namespace tresvane::text {
namespace {

// Lines scanned together when looking backwards.
constexpr std::size_t kBackwardLines = 4096;

// The last match in lines [first, last) that `accept` takes, looking at the later lines first.
template<typename Accept>
std::optional<TextMatch> LastMatch(const LineStore &store, const SearchPattern &pattern,
                                   std::size_t first, std::size_t last, Accept &&accept)
{
    while (last > first) {
        const std::size_t low = last - first > kBackwardLines ? last - kBackwardLines : first;
        std::optional<TextMatch> found;
        narrow_scan::ForEachMatch(store, pattern, low, last, [&](const TextMatch &match) {
            if (!accept(match))
                return false;
            found = match;
            return true;
        });
        if (found)
            return found;
        last = low;
    }
    return std::nullopt;
}

} // namespace

std::optional<FoundMatch> FindNext(const LineStore &store, const SearchPattern &pattern,
                                   TextPosition from)
{
    const std::size_t lines = store.LineCount();
    if (pattern.FindsNothing() || lines == 0)
        return std::nullopt;
    std::optional<TextMatch> found;
    // The scan begins at the start of the line, so that the matches of the line are those
    // counted from its start.
    if (from.line < lines) {
        narrow_scan::ForEachMatch(store, pattern, from.line, lines, [&](const TextMatch &match) {
            if (match.line == from.line && match.first < from.offset)
                return true;
            found = match;
            return false;
        });
        if (found)
            return FoundMatch {*found, false};
    }
    narrow_scan::ForEachMatch(store, pattern, 0, std::min(from.line + 1, lines),
                              [&](const TextMatch &match) {
                                  found = match;
                                  return false;
                              });
    if (found)
        return FoundMatch {*found, true};
    return std::nullopt;
}

std::optional<FoundMatch> FindPrevious(const LineStore &store, const SearchPattern &pattern,
                                       TextPosition before)
{
    const std::size_t lines = store.LineCount();
    if (pattern.FindsNothing() || lines == 0)
        return std::nullopt;
    if (before.line >= lines)
        before = {lines - 1, store.Line(lines - 1).Size()};
    const std::optional<TextMatch> earlier
            = LastMatch(store, pattern, 0, before.line + 1, [&](const TextMatch &match) {
                  return match.line < before.line || match.last <= before.offset;
              });
    if (earlier)
        return FoundMatch {*earlier, false};
    const std::optional<TextMatch> last
            = LastMatch(store, pattern, before.line, lines, [](const TextMatch &) { return true; });
    if (last)
        return FoundMatch {*last, true};
    return std::nullopt;
}

} // namespace tresvane::text
