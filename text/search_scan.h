#pragma once

#include "platform/codepage.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TRESVANE_SEARCH_SSE2 1
#endif

// The byte scan under the search (text/search.h), shared by the pattern, find next and previous
// and the match counter: the ranks of bytes in listings, the character boundaries of a line, the
// scan of narrow bytes for a pattern's candidates and the walk over the text as shown: its runs of
// store lines scanned a block at a time, its edited lines one by one.
// Kept inline, as the scan's inner loops are.
namespace tresvane::text {
namespace narrow_scan {

inline bool IsDoubleByte(const unsigned char *at, const unsigned char *end) noexcept
{
    return at + 1 < end && platform::IsDoubleBytePair(at[0], at[1]);
}

inline const unsigned char *AsBytes(const char *p) noexcept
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
inline constexpr std::array<std::uint8_t, 256> kByteRanks = ByteRanks();

// At and above this rank a byte is too common to look for first when a pattern matches only
// itself: the library's search for the whole pattern is quicker then.
inline constexpr unsigned kCommonRank = 170;

// The first byte in [p, stop) that is `a` or `b`.
inline const unsigned char *FindEither(const unsigned char *p, const unsigned char *stop,
                                       unsigned char a, unsigned char b) noexcept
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

} // namespace narrow_scan

// The scan of narrow bytes for the places where the pattern's bytes match, before the checks of
// line ends and character boundaries.
class PatternScan
{
public:
    explicit PatternScan(const SearchPattern &pattern)
        : m_pattern(pattern)
        , m_size(pattern.m_bytes.size())
        , m_useMemmem(pattern.m_exact
                      && narrow_scan::kByteRanks[static_cast<unsigned char>(
                                 pattern.m_bytes[pattern.m_rare])]
                                 >= narrow_scan::kCommonRank)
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
            return narrow_scan::FindEither(p, stop, values[0], values[1]);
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

namespace narrow_scan {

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

// The lines of a store alone, read as a text of their own (one run of store lines), so that the
// scans below take a store where no edit layer stands over it.
class StoreText
{
public:
    explicit StoreText(const LineStore &store) noexcept
        : m_store(store)
    { }
    std::size_t LineCount() const noexcept { return m_store.LineCount(); }
    platform::NarrowView Line(std::size_t line) const noexcept { return m_store.Line(line); }
    EditLayer::StoreRun StoreRunAt(std::size_t line) const noexcept
    {
        return {line, m_store.LineCount() - line};
    }
    const LineStore &Store() const noexcept { return m_store; }

private:
    const LineStore &m_store;
};

// Calls `onMatch(match)` for each match in the store's lines [first, last), reported as lines
// from `textLine` on, in order, until it returns false; returns false when it did. The bytes of
// each run of lines that share a block are scanned as one.
template<typename OnMatch>
bool ForEachStoreMatch(const LineStore &store, const PatternScan &scan, std::size_t first,
                       std::size_t last, std::size_t textLine, OnMatch &onMatch)
{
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
                if (!onMatch(TextMatch {cursor.Line() - first + textLine, at, at + size}))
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

// The same for one line on its own (an edited line), reported as line `textLine`.
template<typename OnMatch>
bool ForEachLineMatch(platform::NarrowView bytes, const PatternScan &scan, std::size_t textLine,
                      OnMatch &onMatch)
{
    const unsigned char *const start = AsBytes(bytes.Data());
    const unsigned char *const end = start + bytes.Size();
    Boundaries boundaries;
    boundaries.Reset(start, end);
    for (const unsigned char *p = start; (p = scan.Next(p, end)) != nullptr;) {
        if (boundaries.At(p)) {
            const auto at = static_cast<std::size_t>(p - start);
            if (!onMatch(TextMatch {textLine, at, at + scan.Size()}))
                return false;
            p += scan.Size();
        } else {
            ++p;
        }
    }
    return true;
}

// Calls `onMatch(match)` for each match in lines [first, last) of `text` (an EditLayer or a
// StoreText), in order, until it returns false; returns false when it did. Runs of store lines
// are scanned a block at a time, edited lines one by one.
template<typename Text, typename OnMatch>
bool ForEachMatch(const Text &text, const SearchPattern &pattern, std::size_t first,
                  std::size_t last, OnMatch &&onMatch)
{
    const PatternScan scan(pattern);
    std::size_t line = first;
    while (line < last) {
        const EditLayer::StoreRun run = text.StoreRunAt(line);
        if (run.count == 0) {
            if (!ForEachLineMatch(text.Line(line), scan, line, onMatch))
                return false;
            ++line;
            continue;
        }
        const std::size_t count = std::min(run.count, last - line);
        if (!ForEachStoreMatch(text.Store(), scan, run.storeLine, run.storeLine + count, line,
                               onMatch))
            return false;
        line += count;
    }
    return true;
}

} // namespace narrow_scan
} // namespace tresvane::text
