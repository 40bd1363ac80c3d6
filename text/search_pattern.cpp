// The search pattern: the typed text in the code page's form, its folded key, the rarest byte
// the scan looks for first, and the matches in one line of narrow or UTF-16 text.

#include "platform/codepage.h"
#include "text/narrow_text.h"
#include "text/search.h"
#include "text/search_scan.h"

#include <array>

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

using narrow_scan::AsBytes;
using narrow_scan::IsDoubleByte;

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
        const unsigned rank = unsigned {narrow_scan::kByteRanks[bytes[i]]}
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
    narrow_scan::Boundaries boundaries;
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

} // namespace tresvane::text
