#pragma once

#include "text/search.h"
#include "text/selection.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Find as the view control steps it, for both windows: the match after or before the selection
// going round the end, over the view's lines or over any text given line by line (an editor's);
// what a selection offers to look for; the place of the selected match among all; and what the
// find tells the user.
namespace tresvane::text {

class EditLayer;
class LineStore;
struct LineChange;

// The selection a match makes: its first byte to its last, the caret at its end.
Selection SelectionOf(const TextMatch &match) noexcept;

// The first match at or after the selection's end (`forward`), or the last one that ends at or
// before its start, going round the end of the text when there is none that way.
std::optional<FoundMatch> FindFrom(const EditLayer &text, const SearchPattern &pattern,
                                   const Selection &selection, bool forward);
// The same over a store's lines as they were listed, with no edit over them.
std::optional<FoundMatch> FindFrom(const LineStore &store, const SearchPattern &pattern,
                                   const Selection &selection, bool forward);

// The matches of a line of a text given line by line, as ranges of the units its places count.
using LineMatches = std::function<std::vector<std::pair<std::size_t, std::size_t>>(std::size_t)>;
// The same over a text of `lineCount` lines (at least one), from the place `from` (the
// selection's end going forward, its start going back); the match's offsets are the units of
// `matchesIn`.
std::optional<FoundMatch> FindInLines(std::size_t lineCount, const LineMatches &matchesIn,
                                      TextPosition from, bool forward);

// What a selection offers to look for: the selected text when it lies within a line (no line
// break of any kind in it) and is not longer than kLongestOffered units; else nothing.
inline constexpr std::size_t kLongestOffered = 1000;
bool WithinALine(const Selection &selection) noexcept;
bool Offered(std::u16string_view selected) noexcept;

// The place (from 1) among all matches of the selection when it is a match of the counter's
// pattern and the count has passed it; none otherwise.
std::optional<std::uint64_t> SelectedMatchNumber(const MatchCounter &counter, const EditLayer &text,
                                                 const Selection &selection);

// The count of a pattern's matches over the view's lines, made a slice at a time between the
// window's other work, and the place of the selected match among them.
class StoreMatchCount
{
public:
    using Clock = std::chrono::steady_clock;

    // Counts `pattern`'s matches from the start again.
    void Restart(const SearchPattern &pattern) { m_counter = MatchCounter(pattern); }
    // Counts on until every line of `text` is counted (true) or `until` has passed (false).
    bool CountSome(const EditLayer &text, Clock::time_point until);
    bool Done(const EditLayer &text) const { return m_counter.Done(text); }
    // The text changed by `change` (told right after it was made).
    void Changed(const EditLayer &text, const LineChange &change)
    {
        m_counter.Changed(text, change);
    }
    std::uint64_t Count() const { return m_counter.Count(); }
    std::optional<std::uint64_t> SelectedNumber(const EditLayer &text,
                                                const Selection &selection) const
    {
        return SelectedMatchNumber(m_counter, text, selection);
    }

private:
    // The bytes counted between two looks at the clock.
    static constexpr std::size_t kSlice = std::size_t {256} << 10;

    MatchCounter m_counter;
};

// What a find tells: nothing (no text looked for), that the text holds a character GBK lacks,
// that there is no match, or the count so far (or in all) with the place of the selected match.
struct FindStatus
{
    enum class Kind { Nothing, Lacking, NotFound, Counting, Counted };
    Kind kind = Kind::Nothing;
    std::uint64_t count = 0;
    std::optional<std::uint64_t> number;
    // Set when the last step went round the end (forward: from the start again).
    std::optional<bool> wrappedForward;

    bool operator==(const FindStatus &) const = default;
};
// `notFound`: the last step found nothing; `done`: the count went through the whole text.
FindStatus TellFind(bool typed, const SearchPattern &pattern, bool notFound, bool done,
                    std::uint64_t count, std::optional<std::uint64_t> number,
                    std::optional<bool> wrappedForward);
// The status as the user reads it ("第 N 个，共 M 个"), with the word about going round the
// end when `withWrapNote`.
std::u16string FindStatusText(const FindStatus &status, bool withWrapNote = true);
// The word about going round the end.
std::u16string WrapNote(bool forward);
// What the user is told when a find finds nothing.
std::u16string NotFoundText(const SearchPattern &pattern);

} // namespace tresvane::text
