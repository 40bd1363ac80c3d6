// The text units assistive tools read the view by: the unit at an offset, the text between two
// offsets, and moves over units.

#include "text/text_units.h"

#include "text/char_index.h"
#include "text/edit_layer.h"
#include "text/narrow_text.h"

#include <algorithm>

namespace tresvane::text {

// Maps offsets in the whole text to units and back to text, with the character index giving the
// line and the edit layer its bytes. UnitAt is the base: both ways of moving call it again and
// again, forward from a unit's end and back from the offset just before its start. Offsets count
// UTF-16 units, while words are found in the bytes of a line, so they are converted on the way.
TextSpan UnitAt(const CharIndex &index, const EditLayer &text, std::uint64_t offset, TextUnit unit)
{
    const std::uint64_t count = index.CharacterCount();
    offset = std::min(offset, count);
    switch (unit) {
    case TextUnit::Character:
        return {offset, std::min(offset + 1, count)};
    case TextUnit::Word: {
        if (offset == count)
            return {count, count};
        const std::size_t line = index.LineAt(offset);
        const std::uint64_t lineStart = index.LineStart(line);
        // The separator takes the offset after the line's last unit: a line that starts at 10 with
        // length 5 has it at 15, giving [15, 16).
        if (offset - lineStart >= index.LineLength(line))
            return {offset, offset + 1}; // the line separator
        const std::string_view bytes = text.Line(line).Bytes();
        const auto [first, last] = WordAt(
                bytes, ByteOffsetOfUnit(bytes, static_cast<std::size_t>(offset - lineStart)));
        return {lineStart + Utf16Offset(bytes, first), lineStart + Utf16Offset(bytes, last)};
    }
    case TextUnit::Line: {
        if (count == 0)
            return {};
        const std::size_t line = index.LineAt(offset);
        return {index.LineStart(line),
                line + 1 < index.LineCount() ? index.LineStart(line + 1) : count};
    }
    case TextUnit::Document:
        break;
    }
    return {0, count};
}

std::u16string TextBetween(const CharIndex &index, const EditLayer &text, std::uint64_t start,
                           std::uint64_t end, std::uint64_t limit)
{
    end = std::min(end, index.CharacterCount());
    // The length is compared, not start + limit, which could overflow with the default limit;
    // taking the smaller of start and end keeps the subtraction from wrapping when start lies past
    // the end.
    if (limit < end - std::min(start, end))
        end = start + limit;
    std::u16string result;
    if (start >= end)
        return result;
    result.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(end - start, 1u << 20)));
    for (std::size_t line = index.LineAt(start); line < index.LineCount(); ++line) {
        const std::uint64_t lineStart = index.LineStart(line);
        if (lineStart >= end)
            break;
        std::u16string piece = Decode(text.Line(line).Bytes());
        if (line + 1 < index.LineCount())
            piece += u'\n';
        // Only the first line can begin inside its piece: with start 12 in a line that starts at
        // 10, two units are skipped.
        const std::uint64_t from = std::max(start, lineStart) - lineStart;
        const std::uint64_t to = std::min<std::uint64_t>(end - lineStart, piece.size());
        result.append(piece, static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    }
    return result;
}

int StepOverUnits(const CharIndex &index, const EditLayer &text, std::uint64_t &at, TextUnit unit,
                  int count)
{
    const std::uint64_t total = index.CharacterCount();
    if (unit == TextUnit::Character) {
        if (count > 0) {
            const std::uint64_t by
                    = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), total - at);
            at += by;
            return static_cast<int>(by);
        }
        const std::uint64_t by = std::min<std::uint64_t>(
                static_cast<std::uint64_t>(-static_cast<std::int64_t>(count)), at);
        at -= by;
        return -static_cast<int>(by);
    }
    int moved = 0;
    for (; moved < count && at < total; ++moved)
        at = UnitAt(index, text, at, unit).end;
    // From inside a unit the first step back goes only to that unit's start and counts as one: in
    // a line [10, 20), 15 goes to 10.
    for (; moved > count && at > 0; --moved)
        at = UnitAt(index, text, at - 1, unit).start;
    return moved;
}

UnitsMoved MoveByUnits(const CharIndex &index, const EditLayer &text, std::uint64_t start,
                       TextUnit unit, int count)
{
    const std::uint64_t total = index.CharacterCount();
    std::uint64_t at = UnitAt(index, text, start, unit).start;
    int moved = 0;
    for (; moved < count; ++moved) {
        const std::uint64_t next = UnitAt(index, text, at, unit).end;
        // In the last unit the run stays where it is and the step is not counted, whereas
        // StepOverUnits would go on to the end and count it.
        if (next >= total)
            break;
        at = next;
    }
    for (; moved > count && at > 0; --moved)
        at = UnitAt(index, text, at - 1, unit).start;
    return {UnitAt(index, text, at, unit), moved};
}

} // namespace tresvane::text
