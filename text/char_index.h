#pragma once

#include "text/selection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tresvane::text {

class EditLayer;
struct LineChange;

// The text as shown as a run of characters, as assistive tools count it: the lines decoded to
// UTF-16, joined by one line separator each (none after the last line). It keeps the offset of
// every line's first character, so that a place and an offset map to each other by a binary
// search and one line's decoding, however long the text. Told of each change of the text, it
// counts the lines the change made and moves the offsets after them; a change it was not told
// of makes the next Catch count the whole text again, so that it never gives the offsets of a
// text that is gone.
class CharIndex
{
public:
    // Brings the index in step with `text`: nothing when it is, else every line counted anew.
    void Catch(const EditLayer &text);
    // The text changed by `change` (told right after it was made): the lines it made counted,
    // the starts of those after them moved. Nothing when the index was not in step before it
    // (never caught, or a change missed), which the next Catch then mends.
    void Changed(const EditLayer &text, const LineChange &change);
    // True when the index counts the text as it is now.
    bool Current(const EditLayer &text) const noexcept;
    // Forgets every line.
    void Clear() noexcept;

    // The lines counted.
    std::size_t LineCount() const noexcept { return m_starts.size() - 1; }
    // The characters of the counted lines with the separators between them.
    std::uint64_t CharacterCount() const noexcept;
    // The offset of the first character of line `line` (<= LineCount(); LineCount() gives the
    // place after the separator that would follow the last line).
    std::uint64_t LineStart(std::size_t line) const noexcept { return m_starts[line]; }
    // The characters of line `line`, its separator not counted.
    std::uint64_t LineLength(std::size_t line) const noexcept
    {
        return m_starts[line + 1] - m_starts[line] - 1;
    }
    // The line that holds `offset`: the separator after a line, and the end of the text, count
    // to that line. An offset past the end gives the last line; 0 in an empty text.
    std::size_t LineAt(std::uint64_t offset) const noexcept;

    // The offset of `position` (a line counted, a byte offset on a character boundary).
    std::uint64_t OffsetOf(const EditLayer &text, TextPosition position) const;
    // The place of `offset`, on the character boundary at or before it; past the end, the end.
    TextPosition PositionOf(const EditLayer &text, std::uint64_t offset) const;

private:
    // The characters of line `line` of `text`.
    std::uint64_t Count(const EditLayer &text, std::size_t line);
    // Hands `take` the characters of each line in [first, last) of `text`.
    template<typename Take>
    void CountLines(const EditLayer &text, std::size_t first, std::size_t last, Take take);
    static constexpr std::uint32_t kUncounted = 0xFFFFFFFF;

    std::vector<std::uint64_t> m_starts {0};
    // The text counted and its revision.
    const EditLayer *m_text = nullptr;
    std::uint64_t m_revision = 0;
    std::u16string m_buffer; // a decoded line on its way to being counted
    // The characters of each line of the store counted so far (kUncounted where none is), so
    // that the walk's lines an undo puts back are not counted again; of the store of that
    // generation.
    std::vector<std::uint32_t> m_storeCounts;
    std::uint64_t m_storeGeneration = 0;
};

// The byte offset in narrow `line` of its UTF-16 offset `unit`: the character boundary whose
// UTF-16 offset is the greatest not above `unit`.
std::size_t ByteOffsetOfUnit(std::string_view line, std::size_t unit);

} // namespace tresvane::text
