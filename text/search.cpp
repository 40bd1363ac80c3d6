// Find next and previous over the text as shown (or a store's lines alone), each going round
// the end of the text when the matches on its side of the place run out.

#include "text/search.h"

#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/search_scan.h"

#include <algorithm>

namespace tresvane::text {
namespace {

// Lines scanned together when looking backwards.
constexpr std::size_t kBackwardLines = 4096;

// The last match in lines [first, last) that `accept` takes, looking at the later lines first.
template<typename Text, typename Accept>
std::optional<TextMatch> LastMatch(const Text &text, const SearchPattern &pattern,
                                   std::size_t first, std::size_t last, Accept &&accept)
{
    while (last > first) {
        const std::size_t low = last - first > kBackwardLines ? last - kBackwardLines : first;
        std::optional<TextMatch> found;
        narrow_scan::ForEachMatch(text, pattern, low, last, [&](const TextMatch &match) {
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

template<typename Text>
std::optional<FoundMatch> Next(const Text &text, const SearchPattern &pattern, TextPosition from)
{
    const std::size_t lines = text.LineCount();
    if (pattern.FindsNothing() || lines == 0)
        return std::nullopt;
    std::optional<TextMatch> found;
    // The scan begins at the start of the line, so that the matches of the line are those
    // counted from its start.
    if (from.line < lines) {
        narrow_scan::ForEachMatch(text, pattern, from.line, lines, [&](const TextMatch &match) {
            if (match.line == from.line && match.first < from.offset)
                return true;
            found = match;
            return false;
        });
        if (found)
            return FoundMatch {*found, false};
    }
    narrow_scan::ForEachMatch(text, pattern, 0, std::min(from.line + 1, lines),
                              [&](const TextMatch &match) {
                                  found = match;
                                  return false;
                              });
    if (found)
        return FoundMatch {*found, true};
    return std::nullopt;
}

template<typename Text>
std::optional<FoundMatch> Previous(const Text &text, const SearchPattern &pattern,
                                   TextPosition before)
{
    const std::size_t lines = text.LineCount();
    if (pattern.FindsNothing() || lines == 0)
        return std::nullopt;
    if (before.line >= lines)
        before = {lines - 1, text.Line(lines - 1).Size()};
    const std::optional<TextMatch> earlier
            = LastMatch(text, pattern, 0, before.line + 1, [&](const TextMatch &match) {
                  return match.line < before.line || match.last <= before.offset;
              });
    if (earlier)
        return FoundMatch {*earlier, false};
    const std::optional<TextMatch> last
            = LastMatch(text, pattern, before.line, lines, [](const TextMatch &) { return true; });
    if (last)
        return FoundMatch {*last, true};
    return std::nullopt;
}

} // namespace

std::optional<FoundMatch> FindNext(const EditLayer &text, const SearchPattern &pattern,
                                   TextPosition from)
{
    return Next(text, pattern, from);
}

std::optional<FoundMatch> FindPrevious(const EditLayer &text, const SearchPattern &pattern,
                                       TextPosition before)
{
    return Previous(text, pattern, before);
}

std::optional<FoundMatch> FindNext(const LineStore &store, const SearchPattern &pattern,
                                   TextPosition from)
{
    return Next(narrow_scan::StoreText(store), pattern, from);
}

std::optional<FoundMatch> FindPrevious(const LineStore &store, const SearchPattern &pattern,
                                       TextPosition before)
{
    return Previous(narrow_scan::StoreText(store), pattern, before);
}

} // namespace tresvane::text
