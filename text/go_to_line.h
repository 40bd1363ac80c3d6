#pragma once

#include <cstddef>
#include <string_view>

// Go to line as the view control takes it, for both windows: the number typed, checked against
// the lines there are. Each window tells the outcome in its own words and places the line as
// the control places a found match, with rows of context around it.
namespace tresvane::text {

struct GoToLine
{
    enum class Outcome {
        Line, // `line` (from 0) is one of the text's
        NoLines, // the text has no line to go to
        OutOfRange, // what was typed is no number from 1 to `lines`
    };
    Outcome outcome = Outcome::NoLines;
    std::size_t line = 0;
    std::size_t lines = 0;

    bool operator==(const GoToLine &) const = default;
};

// The line that `typed` names among `lines` lines: decimal digits (a "+" before them allowed),
// with blanks around them; counted from 1 as the user counts.
GoToLine ParseGoToLine(std::u16string_view typed, std::size_t lines) noexcept;

} // namespace tresvane::text
