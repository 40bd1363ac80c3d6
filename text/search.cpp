#include "text/search.h"

#include "platform/codepage.h"
#include "text/line_store.h"
#include "text/narrow_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TRESVANE_SEARCH_SSE2 1
#endif

namespace tresvane::text {
namespace {

// What a byte below 0x80 is compared as: a control character as the blank it is shown as, and
// with the case ignored, an upper-case Latin letter as its lower-case form. Bytes from 0x80 on
// are compared as they are.
constexpr std::array<unsigned char, 256> FoldTable(bool caseSensitive)
{
    std::array<unsigned char, 256> table {};
    for (unsigned c = 0; c < 256; ++c) {
        unsigned folded = c;
        if (c < 0x20 || c == 0x7F)
            folded = ' ';
        else if (!caseSensitive && c >= 'A' && c <= 'Z')
            folded = c + ('a' - 'A');
        table[c] = static_cast<unsigned char>(folded);
    }
    return table;
}
constexpr std::array<unsigned char, 256> kFoldCase = FoldTable(true);
constexpr std::array<unsigned char, 256> kFoldNoCase = FoldTable(false);

bool IsDoubleByte(const unsigned char *at, const unsigned char *end) noexcept
{
    return at + 1 < end && platform::IsDoubleBytePair(at[0], at[1]);
}

const unsigned char *AsBytes(const char *p) noexcept
{
    return reinterpret_cast<const unsigned char *>(p);
}

// True when a byte may be half of a double-byte character (a lead or a trail byte). After any
// other byte a character begins.
constexpr bool MayBeHalf(unsigned char c) noexcept
{
    return c >= 0x40 && c != 0x7F && c != 0x80 && c != 0xFF;
}

// The character boundaries of one line: a match may start only on one.
class Boundaries
{
public:
    void Reset(const unsigned char *start, const unsigned char *end) noexcept
    {
        m_at = start;
        m_end = end;
    }
    // True when `p` (at or after every place asked before, in the same line) starts a character.
    bool At(const unsigned char *p) noexcept
    {
        if (m_at < p) {
            // The characters are walked from the last byte before `p` that is no half of one
            // (a blank, a digit, most punctuation), or from the last boundary found.
            const unsigned char *from = p;
            while (from > m_at && MayBeHalf(from[-1]))
                --from;
            m_at = from;
            while (m_at < p)
                m_at += IsDoubleByte(m_at, m_end) ? 2 : 1;
        }
        return m_at == p;
    }

private:
    const unsigned char *m_at = nullptr;
    const unsigned char *m_end = nullptr;
};

// How common a byte is in listings, higher for more common: the scan looks first for the byte of
// the pattern that is least so. Letters and digits are common; the punctuation of names less;
// double-byte characters rare, except the lead and trail bytes of the marks of a tree; a blank
// (which control characters match as well) most common of all.
constexpr std::array<std::uint8_t, 256> ByteRanks()
{
    std::array<std::uint8_t, 256> ranks {};
    for (unsigned c = 0; c < 256; ++c) {
        const unsigned lower = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
        std::uint8_t rank = 60;
        if (c <= 0x20 || c == 0x7F)
            rank = 255;
        else if (lower == 'e' || lower == 't' || lower == 'a' || lower == 'o' || lower == 'i'
                 || lower == 'n' || lower == 's' || lower == 'r' || lower == 'l' || lower == 'c'
                 || lower == 'd')
            rank = 230;
        else if (lower >= 'a' && lower <= 'z')
            rank = 200;
        else if (c >= '0' && c <= '9')
            rank = 210;
        else if (c == '.' || c == '_' || c == '-' || c == '/' || c == '\\' || c == ':')
            rank = 170;
        else if (c < 0x80)
            rank = 120;
        else if (c == 0xA9 || c == 0xA4 || c == 0xA6 || c == 0xB8 || c == 0xC0)
            rank = 220; // 0xA9 0xA6 and so on: the vertical, branch, corner and horizontal marks
        ranks[c] = rank;
    }
    return ranks;
}
constexpr std::array<std::uint8_t, 256> kByteRanks = ByteRanks();

// At and above this rank a byte is too common to look for first when a pattern matches only
// itself: the library's search for the whole pattern is quicker then.
constexpr unsigned kCommonRank = 170;

// The first byte in [p, stop) that is `a` or `b`.
const unsigned char *FindEither(const unsigned char *p, const unsigned char *stop, unsigned char a,
                                unsigned char b) noexcept
{
#ifdef TRESVANE_SEARCH_SSE2
    const __m128i wantA = _mm_set1_epi8(static_cast<char>(a));
    const __m128i wantB = _mm_set1_epi8(static_cast<char>(b));
    for (; stop - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hits
                = _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return p + std::countr_zero(mask);
    }
#endif
    for (; p < stop; ++p) {
        if (*p == a || *p == b)
            return p;
    }
    return nullptr;
}

} // namespace

// The scan of narrow bytes for the places where the pattern's bytes match, before the checks of
// line ends and character boundaries.
class PatternScan
{
public:
    explicit PatternScan(const SearchPattern &pattern)
        : m_pattern(pattern)
        , m_size(pattern.m_bytes.size())
        , m_useMemmem(pattern.m_exact
                      && kByteRanks[static_cast<unsigned char>(pattern.m_bytes[pattern.m_rare])]
                                 >= kCommonRank)
    { }

    std::size_t Size() const noexcept { return m_size; }

    // The first place in [from, end) where the pattern's bytes match and fit before `end`.
    const unsigned char *Next(const unsigned char *from, const unsigned char *end) const noexcept
    {
        if (static_cast<std::size_t>(end - from) < m_size)
            return nullptr;
#ifdef __GLIBC__
        if (m_useMemmem) {
            return static_cast<const unsigned char *>(::memmem(
                    from, static_cast<std::size_t>(end - from), m_pattern.m_bytes.data(), m_size));
        }
#endif
        // Each place where the rarest byte of the pattern could be is a candidate for its start.
        const std::size_t rare = m_pattern.m_rare;
        const unsigned char *const stop = end - m_size + rare + 1;
        for (const unsigned char *p = from + rare; p < stop; ++p) {
            p = FindRare(p, stop);
            if (p == nullptr)
                return nullptr;
            if (WindowMatches(p - rare))
                return p - rare;
        }
        return nullptr;
    }

    // True when the UTF-16 units at `p` match.
    bool UnitsMatch(const char16_t *p) const noexcept
    {
        const std::u16string &key = m_pattern.m_units;
        for (std::size_t i = 0; i < key.size(); ++i) {
            const char16_t u = p[i] < 0x80 ? m_pattern.m_fold[p[i]] : p[i];
            if (u != key[i])
                return false;
        }
        return true;
    }

private:
    // The first byte in [p, stop) that can stand at the rarest byte's place.
    const unsigned char *FindRare(const unsigned char *p, const unsigned char *stop) const noexcept
    {
        const auto &values = m_pattern.m_rareValues;
        switch (m_pattern.m_rareValueCount) {
        case 1:
            return static_cast<const unsigned char *>(
                    std::memchr(p, values[0], static_cast<std::size_t>(stop - p)));
        case 2:
            return FindEither(p, stop, values[0], values[1]);
        default:
            for (; p < stop; ++p) {
                if (m_pattern.ByteMatches(m_pattern.m_rare, *p))
                    return p;
            }
            return nullptr;
        }
    }

    bool WindowMatches(const unsigned char *p) const noexcept
    {
        for (std::size_t i = 0; i < m_size; ++i) {
            if (!m_pattern.ByteMatches(i, p[i]))
                return false;
        }
        return true;
    }

    const SearchPattern &m_pattern;
    std::size_t m_size;
    bool m_useMemmem; // (where the library has memmem)
};

namespace {

// Follows a scan over a run of lines that lie one after another in a block: which line a place
// of the run is in.
class LineCursor
{
public:
    LineCursor(const LineStore &store, std::size_t first, std::size_t end)
        : m_store(store)
        , m_end(end)
    {
        Set(first);
    }

    std::size_t Line() const noexcept { return m_line; }
    const unsigned char *Start() const noexcept { return m_start; }
    const unsigned char *End() const noexcept { return m_stop; }
    Boundaries &CharacterBoundaries() noexcept { return m_boundaries; }

    // Moves to the line that holds `p`, at or after the places asked before (and before the end
    // of the run).
    void MoveTo(const unsigned char *p) noexcept
    {
        if (p < m_stop)
            return;
        // The lines from the current one on are passed over in steps that double, then the line
        // is looked up between the last two: the nearer the line, the fewer lines looked at.
        std::size_t low = m_line + 1; // begins at or before `p`
        std::size_t step = 1;
        std::size_t high = low + step;
        while (high < m_end && StartOf(high) <= p) {
            low = high;
            step *= 2;
            high = low + step;
        }
        high = std::min(high, m_end);
        while (low + 1 < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (StartOf(mid) <= p)
                low = mid;
            else
                high = mid;
        }
        Set(low);
    }

private:
    const unsigned char *StartOf(std::size_t line) const noexcept
    {
        return AsBytes(m_store.Line(line).Data());
    }

    void Set(std::size_t line) noexcept
    {
        const platform::NarrowView bytes = m_store.Line(line);
        m_line = line;
        m_start = AsBytes(bytes.Data());
        m_stop = m_start + bytes.Size();
        m_boundaries.Reset(m_start, m_stop);
    }

    const LineStore &m_store;
    std::size_t m_end;
    std::size_t m_line = 0;
    const unsigned char *m_start = nullptr;
    const unsigned char *m_stop = nullptr;
    Boundaries m_boundaries;
};

// Calls `onMatch(match)` for each match in lines [first, last), in order, until it returns
// false; returns false when it did. The bytes of each run of lines that share a block are
// scanned as one.
template<typename OnMatch>
bool ForEachMatch(const LineStore &store, const SearchPattern &pattern, std::size_t first,
                  std::size_t last, OnMatch &&onMatch)
{
    const PatternScan scan(pattern);
    const std::size_t size = scan.Size();
    std::size_t line = first;
    while (line < last) {
        const std::size_t runEnd = std::min(store.BlockRunEnd(line), last);
        const platform::NarrowView lastLine = store.Line(runEnd - 1);
        const unsigned char *p = AsBytes(store.Line(line).Data());
        const unsigned char *const end = AsBytes(lastLine.Data()) + lastLine.Size();
        LineCursor cursor(store, line, runEnd);
        while ((p = scan.Next(p, end)) != nullptr) {
            cursor.MoveTo(p);
            if (p + size > cursor.End()) {
                p = cursor.End(); // no later place in this line fits in it either
            } else if (cursor.CharacterBoundaries().At(p)) {
                const auto at = static_cast<std::size_t>(p - cursor.Start());
                if (!onMatch(TextMatch {cursor.Line(), at, at + size}))
                    return false;
                p += size;
            } else {
                ++p;
            }
        }
        line = runEnd;
    }
    return true;
}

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
        ForEachMatch(store, pattern, low, last, [&](const TextMatch &match) {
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

SearchPattern::SearchPattern(std::u16string_view typed, bool caseSensitive)
    : m_caseSensitive(caseSensitive)
{
    std::string utf8;
    const bool lacking = platform::AppendUtf8(utf8, typed) > 0; // a lone surrogate
    Prepare(std::move(utf8), lacking);
}

SearchPattern SearchPattern::FromUtf8(std::string_view typed, bool caseSensitive)
{
    SearchPattern pattern;
    pattern.m_caseSensitive = caseSensitive;
    pattern.Prepare(std::string(typed), false);
    return pattern;
}

void SearchPattern::Prepare(std::string utf8, bool lacking)
{
    // Control characters are looked for as the blanks they are shown as.
    for (char &c : utf8) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    std::string narrow;
    if (!lacking && !utf8.empty()) {
        // A character the code page lacks (or a byte that is not UTF-8) does not come back.
        narrow = platform::ToAnsi(utf8).Bytes();
        lacking = platform::FromAnsi(platform::NarrowView(narrow)) != utf8;
    }
    m_lacking = lacking;
    if (lacking || narrow.empty())
        return;
    m_bytes = std::move(narrow);
    m_fold = m_caseSensitive ? kFoldCase.data() : kFoldNoCase.data();
    const std::size_t size = m_bytes.size();
    m_key.resize(size);
    m_foldable.assign(size, false);
    const auto *bytes = AsBytes(m_bytes.data());
    for (std::size_t i = 0; i < size;) {
        if (IsDoubleByte(bytes + i, bytes + size)) {
            m_key[i] = m_bytes[i];
            m_key[i + 1] = m_bytes[i + 1];
            i += 2;
        } else {
            m_foldable[i] = bytes[i] < 0x80;
            m_key[i] = static_cast<char>(m_foldable[i] ? m_fold[bytes[i]] : bytes[i]);
            ++i;
        }
    }
    // The rarest byte: a letter that matches in either case counts as somewhat more common, as
    // both its forms are looked for.
    unsigned rarest = ~0U;
    m_exact = true;
    for (std::size_t i = 0; i < size; ++i) {
        std::array<unsigned char, 2> values {};
        std::size_t count = 0;
        for (unsigned c = 0; c < 256; ++c) {
            if (ByteMatches(i, static_cast<unsigned char>(c))) {
                if (count < values.size())
                    values[count] = static_cast<unsigned char>(c);
                ++count;
            }
        }
        m_exact = m_exact && count == 1;
        const unsigned rank = unsigned {kByteRanks[bytes[i]]}
                              + (count == 1   ? 0U
                                 : count == 2 ? 10U
                                              : 100U);
        if (rank < rarest) {
            rarest = rank;
            m_rare = i;
            m_rareValues = values;
            m_rareValueCount = count <= values.size() ? count : 0;
        }
    }
    m_units = Decode(m_bytes);
    for (char16_t &u : m_units) {
        if (u < 0x80)
            u = m_fold[u];
    }
}

std::vector<std::pair<std::size_t, std::size_t>>
SearchPattern::MatchesIn(std::string_view line) const
{
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    if (FindsNothing())
        return matches;
    const PatternScan scan(*this);
    const unsigned char *const start = AsBytes(line.data());
    const unsigned char *const end = start + line.size();
    Boundaries boundaries;
    boundaries.Reset(start, end);
    for (const unsigned char *p = start; (p = scan.Next(p, end)) != nullptr;) {
        if (boundaries.At(p)) {
            const auto at = static_cast<std::size_t>(p - start);
            matches.emplace_back(at, at + m_bytes.size());
            p += m_bytes.size();
        } else {
            ++p;
        }
    }
    return matches;
}

std::vector<std::pair<std::size_t, std::size_t>>
SearchPattern::MatchesIn(std::u16string_view line) const
{
    // The units of a character GBK lacks never match (the pattern holds none), so a match never
    // takes half of a surrogate pair either.
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    if (FindsNothing())
        return matches;
    const PatternScan scan(*this);
    const std::size_t size = m_units.size();
    for (std::size_t i = 0; i + size <= line.size();) {
        if (scan.UnitsMatch(line.data() + i)) {
            matches.emplace_back(i, i + size);
            i += size;
        } else {
            ++i;
        }
    }
    return matches;
}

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
        ForEachMatch(store, pattern, from.line, lines, [&](const TextMatch &match) {
            if (match.line == from.line && match.first < from.offset)
                return true;
            found = match;
            return false;
        });
        if (found)
            return FoundMatch {*found, false};
    }
    ForEachMatch(store, pattern, 0, std::min(from.line + 1, lines), [&](const TextMatch &match) {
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
        ForEachMatch(store, m_pattern, m_line, end, [this](const TextMatch &) {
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
    ForEachMatch(store, m_pattern, std::prev(checkpoint)->line, position.line + 1,
                 [&](const TextMatch &match) {
                     if (match.line == position.line && match.first >= position.offset)
                         return false;
                     ++before;
                     return true;
                 });
    return before;
}

} // namespace tresvane::text
