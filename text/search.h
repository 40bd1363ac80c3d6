#pragma once

#include "text/selection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Finding text in the lines as the view shows them: the pattern is matched against the narrow
// (GBK) bytes of the text as shown without decoding them, a character at a time for the rules
// below.
namespace tresvane::text {

class EditLayer;
class LineStore;
struct LineChange;

// What the user looks for, in the code page's form, and how it matches: Latin letters (ASCII
// A-Z, a-z) in either case unless it is case-sensitive; every other character only as itself;
// a control character (shown as a blank) as a blank. A match never takes half of a double-byte
// character (a trail byte that looks like ASCII is no ASCII character) and never spans a line
// break. Of the matches in a line, those that do not overlap are taken from left to right.
class SearchPattern
{
public:
    // The pattern that finds nothing.
    SearchPattern() = default;
    // The pattern the user typed, as UTF-16 or UTF-8 text; converted to the code page once. A
    // text with a character the code page lacks (or that is not valid UTF-16 or UTF-8) finds
    // nothing, as does the empty text.
    SearchPattern(std::u16string_view typed, bool caseSensitive);
    static SearchPattern FromUtf8(std::string_view typed, bool caseSensitive);

    // True when it finds nothing: the text was empty or held a character the code page lacks.
    bool FindsNothing() const noexcept { return m_bytes.empty(); }
    // True when the text held a character the code page lacks.
    bool Lacking() const noexcept { return m_lacking; }
    bool CaseSensitive() const noexcept { return m_caseSensitive; }
    // Its narrow bytes (none when it finds nothing).
    std::string_view Bytes() const noexcept { return m_bytes; }

    // The matches in one narrow line, in order, as byte ranges [first, last).
    std::vector<std::pair<std::size_t, std::size_t>> MatchesIn(std::string_view line) const;
    // The same in a line of UTF-16 text (the text of an editor): ranges of UTF-16 units.
    std::vector<std::pair<std::size_t, std::size_t>> MatchesIn(std::u16string_view line) const;

private:
    friend class PatternScan;

    void Prepare(std::string utf8, bool lacking);
    // True when the byte `c` of the text can stand at place `i` of a match.
    bool ByteMatches(std::size_t i, unsigned char c) const noexcept
    {
        return (m_foldable[i] ? m_fold[c] : c) == static_cast<unsigned char>(m_key[i]);
    }

    std::string m_bytes;
    bool m_caseSensitive = false;
    bool m_lacking = false;
    // What each byte of the text is compared as: itself, or (at the places of single-byte
    // characters below 0x80) its folded form.
    std::string m_key;
    std::vector<bool> m_foldable;
    const unsigned char *m_fold = nullptr;
    // The place of the byte the scan looks for first, the rarest in listings, and the values a
    // byte of the text there may have (one, or both cases of a letter; none when the byte there
    // is a blank, which a control character matches too, so that every byte is looked at).
    std::size_t m_rare = 0;
    std::array<unsigned char, 2> m_rareValues {};
    std::size_t m_rareValueCount = 0;
    // True when only the same bytes match: no letter in either case and no blank.
    bool m_exact = false;
    // The UTF-16 form, folded as the bytes are.
    std::u16string m_units;
};

// A match: its line and its bytes [first, last) in the line.
struct TextMatch
{
    std::size_t line = 0;
    std::size_t first = 0, last = 0;

    bool operator==(const TextMatch &) const = default;
};

// A match found, and whether the search went round the end of the text to find it.
struct FoundMatch
{
    TextMatch match;
    bool wrapped = false;
};

// The first match that starts at or after `from`, else the first match of the text (wrapped).
// None when the text holds none.
std::optional<FoundMatch> FindNext(const EditLayer &text, const SearchPattern &pattern,
                                   TextPosition from);
// The last match that ends at or before `before`, else the last match of the text (wrapped).
std::optional<FoundMatch> FindPrevious(const EditLayer &text, const SearchPattern &pattern,
                                       TextPosition before);
// The same over a store's lines as they were listed, with no edit over them.
std::optional<FoundMatch> FindNext(const LineStore &store, const SearchPattern &pattern,
                                   TextPosition from);
std::optional<FoundMatch> FindPrevious(const LineStore &store, const SearchPattern &pattern,
                                       TextPosition before);

// Counts the matches in a text a bounded slice at a time, so that a front end can count from
// its idle time. Told of a change of the text (Changed), it counts again from the last
// checkpoint before the change, so that lines a walk adds are counted on; a change it was not
// told of (or a store cleared meanwhile) makes it count again from the first line, so that a
// count is never one of a text that is gone. Once counted past a match, it also tells the
// match's place among all.
class MatchCounter
{
public:
    MatchCounter() = default;
    explicit MatchCounter(SearchPattern pattern);

    const SearchPattern &Pattern() const noexcept { return m_pattern; }
    // Counts on over the next lines of at most about `bytes` bytes (at least one line). True when
    // every line of the text is counted.
    bool Step(const EditLayer &text, std::size_t bytes);
    bool Done(const EditLayer &text) const noexcept;
    // The text changed by `change` (told right after it was made).
    void Changed(const EditLayer &text, const LineChange &change);
    // The matches counted so far.
    std::uint64_t Count() const noexcept { return m_count; }
    // The number of matches that start before `position`, once the count has passed its line.
    std::optional<std::uint64_t> MatchesBefore(const EditLayer &text, TextPosition position) const;

    // The same over a store's lines as they were listed, with no edit over them.
    bool Step(const LineStore &store, std::size_t bytes);
    bool Done(const LineStore &store) const noexcept;
    std::optional<std::uint64_t> MatchesBefore(const LineStore &store, TextPosition position) const;

private:
    struct Checkpoint
    {
        std::size_t line;
        std::uint64_t before; // the matches in the lines before it
    };
    // Each slice of lines counted begins a checkpoint, so that the place of a match is found by
    // counting from the checkpoint before it.
    static constexpr std::size_t kCheckpointBytes = std::size_t {256} << 10;

    template<typename Text>
    bool StepOver(const Text &text, std::size_t bytes, const void *source, std::uint64_t stamp);
    template<typename Text>
    std::optional<std::uint64_t> CountBefore(const Text &text, TextPosition position) const;
    bool Current(const void *source, std::uint64_t stamp) const noexcept
    {
        return source == m_source && stamp == m_stamp;
    }

    SearchPattern m_pattern;
    // The text counted and the revision (or the store's generation) counted in.
    const void *m_source = nullptr;
    std::uint64_t m_stamp = 0;
    std::size_t m_line = 0; // the lines before it are counted
    std::uint64_t m_count = 0;
    std::vector<Checkpoint> m_checkpoints;
};

} // namespace tresvane::text
