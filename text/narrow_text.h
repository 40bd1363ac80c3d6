#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

// Narrow (GBK) text as the view handles it: its characters, words, UTF-16 form and what it is
// drawn as. A line is given as its bytes.
namespace tresvane::text {

// Offsets of the character boundaries of a narrow line next to `offset`.
std::size_t NextBoundary(std::string_view line, std::size_t offset) noexcept;
std::size_t PreviousBoundary(std::string_view line, std::size_t offset) noexcept;
// The boundary at or before `offset`.
std::size_t BoundaryAtOrBefore(std::string_view line, std::size_t offset) noexcept;

// The UTF-16 form of narrow text.
std::u16string Decode(std::string_view text);
// The UTF-16 length of the first `offset` bytes of a narrow line.
std::size_t Utf16Offset(std::string_view line, std::size_t offset);

// The text narrow text is drawn as, and measured as: a control character (below U+0020, and
// DEL) as a blank, anything else as the code page's decoder gives it.
std::u16string Shown(std::string_view text);

// What a character is to a word: a blank (a space of any kind), a word character (a letter or a
// digit of any script, or "_"), or anything else (punctuation, marks, symbols), which makes a word
// of its own.
enum class CharClass {
    Blank,
    Word,
    Other,
};
CharClass ClassOf(char16_t character) noexcept;

// The byte range of the word at `offset` (a run of word characters, or a run of blanks, or one
// other character).
std::pair<std::size_t, std::size_t> WordAt(std::string_view line, std::size_t offset);

} // namespace tresvane::text
