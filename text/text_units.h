#pragma once

#include <cstdint>
#include <limits>
#include <string>

// The text units that assistive tools read the view by, for both windows' interfaces (Qt's
// accessible text, UI Automation's text ranges): characters, words, lines and the whole text, in
// the offsets of the character index (text/char_index.h), and the text between two offsets.
namespace tresvane::text {

class CharIndex;
class EditLayer;

enum class TextUnit { Character, Word, Line, Document };

// A run of the text, [start, end) in characters.
struct TextSpan
{
    std::uint64_t start = 0, end = 0;

    bool operator==(const TextSpan &) const = default;
};

// The unit that holds `offset` (past the end: the end): a character, a word (as a double click
// takes it; a line separator is one), a line with its separator, or the whole text. At the end
// of the text the unit is empty, but for a line, where it is the last line.
TextSpan UnitAt(const CharIndex &index, const EditLayer &text, std::uint64_t offset, TextUnit unit);

// The text in [start, end), at most `limit` characters of it, lines joined by "\n".
std::u16string TextBetween(const CharIndex &index, const EditLayer &text, std::uint64_t start,
                           std::uint64_t end,
                           std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

// Moves the place `at` over `count` boundaries of `unit` (back for a negative count), as far as
// the text goes; the boundaries passed, negative going back.
int StepOverUnits(const CharIndex &index, const EditLayer &text, std::uint64_t &at, TextUnit unit,
                  int count);

// Moves a run that starts at `start` by `count` whole units (back for a negative count): from
// the start of its first unit, never onto the end of the text, where no unit begins. The unit
// it becomes, and the units moved.
struct UnitsMoved
{
    TextSpan span;
    int moved = 0;
};
UnitsMoved MoveByUnits(const CharIndex &index, const EditLayer &text, std::uint64_t start,
                       TextUnit unit, int count);

} // namespace tresvane::text
