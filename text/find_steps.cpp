// Find stepping for both windows: the next and the previous match round the end, what a
// selection offers to look for, the selected match's place among all and the find's status.

#include "text/find_steps.h"

#include "text/edit_layer.h"
#include "text/line_store.h"

#include <algorithm>

namespace tresvane::text {

// Steps from a selection to the next or previous match, numbers the selected match and words the
// result for the user. FindFrom leaves the search to FindNext and FindPrevious, while FindInLines
// does its own over lines that a callback searches. CountSome moves the count on in slices, and
// SelectedMatchNumber reads a match's place from that count. TellFind turns these results into a
// FindStatus, which FindStatusText puts into words.
Selection SelectionOf(const TextMatch &match) noexcept
{
    return {{match.line, match.first}, {match.line, match.last}};
}

std::optional<FoundMatch> FindFrom(const EditLayer &text, const SearchPattern &pattern,
                                   const Selection &selection, bool forward)
{
    // Starting at the selection's far edge in the direction of travel keeps a match that is
    // already selected from being found again.
    return forward ? FindNext(text, pattern, selection.End())
                   : FindPrevious(text, pattern, selection.Start());
}

std::optional<FoundMatch> FindFrom(const LineStore &store, const SearchPattern &pattern,
                                   const Selection &selection, bool forward)
{
    return forward ? FindNext(store, pattern, selection.End())
                   : FindPrevious(store, pattern, selection.Start());
}

// Each direction takes two passes: from the starting place to the end of the text, then from the
// other end back to the starting line. `matchesIn` must give a line's matches in ascending order,
// as the first or last that fits is taken for the nearest.
std::optional<FoundMatch> FindInLines(std::size_t lineCount, const LineMatches &matchesIn,
                                      TextPosition from, bool forward)
{
    if (lineCount == 0)
        return std::nullopt;
    const std::size_t here = std::min(from.line, lineCount - 1);
    // A place past the last line counts as the end of that line: going forward no match there
    // qualifies until the search wraps, going back all of them do.
    const std::size_t offset = from.line < lineCount ? from.offset : SIZE_MAX;
    const auto found
            = [](std::size_t line, std::pair<std::size_t, std::size_t> match, bool wrapped) {
                  return FoundMatch {{line, match.first, match.second}, wrapped};
              };
    if (forward) {
        for (std::size_t line = here; line < lineCount; ++line) {
            for (const auto &match : matchesIn(line)) {
                if (line != here || match.first >= offset)
                    return found(line, match, false);
            }
        }
        for (std::size_t line = 0; line <= here; ++line) {
            const auto matches = matchesIn(line);
            if (!matches.empty())
                return found(line, matches.front(), true);
        }
        return std::nullopt;
    }
    for (std::size_t line = here + 1; line-- > 0;) {
        const auto matches = matchesIn(line);
        for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
            if (line != here || match->second <= offset)
                return found(line, *match, false);
        }
    }
    for (std::size_t line = lineCount; line-- > here;) {
        const auto matches = matchesIn(line);
        if (!matches.empty())
            return found(line, matches.back(), true);
    }
    return std::nullopt;
}

bool WithinALine(const Selection &selection) noexcept
{
    return selection.Start().line == selection.End().line;
}

bool Offered(std::u16string_view selected) noexcept
{
    return !selected.empty() && selected.size() <= kLongestOffered
           && selected.find_first_of(u"\r\n\u2028\u2029") == std::u16string_view::npos;
}

bool StoreMatchCount::CountSome(const EditLayer &text, Clock::time_point until)
{
    // The clock is read only after a slice, so each call counts at least one even when `until` has
    // already passed, and may overrun it by one.
    while (!m_counter.Step(text, kSlice)) {
        if (Clock::now() >= until)
            return false;
    }
    return true;
}

std::optional<std::uint64_t> SelectedMatchNumber(const MatchCounter &counter, const EditLayer &text,
                                                 const Selection &selection)
{
    const TextPosition start = selection.Start();
    const TextPosition end = selection.End();
    // The line is checked against the text before it is read, because the selection may lie past
    // the last line.
    if (selection.Empty() || start.line != end.line || start.line >= text.LineCount())
        return std::nullopt;
    const auto matches = counter.Pattern().MatchesIn(text.Line(start.line).Bytes());
    // The selection must cover a match exactly; one that is longer or shorter by a byte has no
    // number.
    if (std::find(matches.begin(), matches.end(), std::pair {start.offset, end.offset})
        == matches.end())
        return std::nullopt;
    const auto before = counter.MatchesBefore(text, start);
    if (!before)
        return std::nullopt;
    // With 4 matches before it, the selected one is number 5.
    return *before + 1;
}

FindStatus TellFind(bool typed, const SearchPattern &pattern, bool notFound, bool done,
                    std::uint64_t count, std::optional<std::uint64_t> number,
                    std::optional<bool> wrappedForward)
{
    FindStatus status;
    if (!typed)
        return status;
    // Tested before `notFound`, so that the user is told the reason when the pattern cannot be
    // written in GBK.
    if (pattern.Lacking()) {
        status.kind = FindStatus::Kind::Lacking;
    } else if (notFound || (done && count == 0)) {
        status.kind = FindStatus::Kind::NotFound;
    } else {
        status.kind = done ? FindStatus::Kind::Counted : FindStatus::Kind::Counting;
        status.count = count;
        status.number = number;
        // The word about going round stays while the match found is selected.
        if (number)
            status.wrappedForward = wrappedForward;
    }
    return status;
}

namespace {

std::u16string Number(std::uint64_t value)
{
    // The digits are ASCII, so each char widens to the same char16_t.
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

} // namespace

std::u16string WrapNote(bool forward)
{
    return forward ? u"已从头开始" : u"已从末尾开始";
}

std::u16string NotFoundText(const SearchPattern &pattern)
{
    return pattern.Lacking() ? u"找不到（有 GBK 中没有的字符）" : u"找不到";
}

std::u16string FindStatusText(const FindStatus &status, bool withWrapNote)
{
    using Kind = FindStatus::Kind;
    switch (status.kind) {
    case Kind::Nothing:
        return {};
    case Kind::Lacking:
        // The same words as in NotFoundText; change both together.
        return u"找不到（有 GBK 中没有的字符）";
    case Kind::NotFound:
        return u"找不到";
    case Kind::Counting:
    case Kind::Counted:
        break;
    }
    const std::u16string total = status.kind == Kind::Counted
                                         ? u"共 " + Number(status.count) + u" 个"
                                         : u"已找到 " + Number(status.count) + u" 个…";
    if (!status.number)
        return total;
    // For number 3 of 12, counted and wrapped forward, the text is "第 3 个，共 12 个（已从头开始）".
    std::u16string text = u"第 " + Number(*status.number) + u" 个，" + total;
    // This asks whether a direction is set, not which one: a value of false still adds the note.
    if (withWrapNote && status.wrappedForward)
        text += u"（" + WrapNote(*status.wrappedForward) + u"）";
    return text;
}

} // namespace tresvane::text
