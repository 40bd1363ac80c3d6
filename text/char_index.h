#pragma once

#include "text/selection.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tresvane::text {

class LineStore;

// The store's text as a run of characters, as assistive tools count it: the lines decoded to
// UTF-16, joined by one line separator each (none after the last line). It keeps the offset of
// every line's first character, counted as lines are caught, so that a place and an offset map
// to each other by a binary search and one line's decoding, however long the text.
class CharIndex
{
public:
    // Counts the lines appended to `store` since the last call (all of them after the store was
    // cleared behind the index's back).
    void Catch(const LineStore &store);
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
    std::uint64_t OffsetOf(const LineStore &store, TextPosition position) const;
    // The place of `offset`, on the character boundary at or before it; past the end, the end.
    TextPosition PositionOf(const LineStore &store, std::uint64_t offset) const;

private:
    std::vector<std::uint64_t> m_starts {0};
    std::u16string m_buffer; // a decoded line on its way to being counted
};

// The byte offset in narrow `line` of its UTF-16 offset `unit`: the character boundary whose
// UTF-16 offset is the greatest not above `unit`.
std::size_t ByteOffsetOfUnit(std::string_view line, std::size_t unit);

} // namespace tresvane::text
