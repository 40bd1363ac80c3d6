#pragma once

#include "text/selection.h"

#include <cstdint>

namespace tresvane::text {

class RowLayout;

// The moves of the caret by the keyboard.
enum class CaretMove {
    NextChar,
    PreviousChar,
    NextWord, // to the start of the next word, past the blanks after this one
    PreviousWord, // to the start of this word, or of the one before
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    StartOfRow,
    EndOfRow,
    StartOfLine,
    EndOfLine,
    StartOfText,
    EndOfText,
};

// The selection after a caret move, and the x the caret keeps through moves up and down (the
// goal x), negative when it is to be taken from the caret's place at the next such move.
struct CaretStep
{
    Selection selection;
    double goalX = -1;
};

// Moves the caret of `selection` by `move` in `layout`: the anchor stays where it is when
// `extend` (the selection grows or shrinks), otherwise it goes with the caret. Up and down (by a
// row, or by `pageRows` rows a page) keep to `goalX`, or to the caret's x when that is negative;
// every other move forgets it. Left and right without `extend` collapse a selection to its start
// and end.
CaretStep MoveCaret(RowLayout &layout, const Selection &selection, CaretMove move, bool extend,
                    double goalX, std::int64_t pageRows);

} // namespace tresvane::text
