#pragma once

#include <QString>
#include <compare>
#include <cstddef>
#include <string_view>
#include <utility>

namespace tresvane::app {

class LineStore;

// A place in the text: a line and a byte offset in it that falls on a character boundary.
struct TextPosition
{
    std::size_t line = 0;
    std::size_t offset = 0;
    auto operator<=>(const TextPosition &) const = default;
};

// The selected text between the anchor (where the selection began) and the cursor (the caret).
struct Selection
{
    TextPosition anchor;
    TextPosition cursor;

    bool Empty() const noexcept { return anchor == cursor; }
    TextPosition Start() const noexcept { return std::min(anchor, cursor); }
    TextPosition End() const noexcept { return std::max(anchor, cursor); }
    // The selected bytes of line `line`, as a byte range [first, second) of it; empty when the
    // line has none selected. A selection that goes on past the end of the line selects its line
    // break too, which `lineBreak` then tells.
    std::pair<std::size_t, std::size_t> InLine(std::size_t line, std::size_t lineLength,
                                               bool *lineBreak = nullptr) const noexcept;
    // The selected text in UTF-16, lines joined by "\n".
    QString Text(const LineStore &store) const;
};

// Offsets of the character boundaries of a narrow line next to `offset`.
std::size_t NextBoundary(std::string_view line, std::size_t offset) noexcept;
std::size_t PreviousBoundary(std::string_view line, std::size_t offset) noexcept;
// The boundary at or before `offset`.
std::size_t BoundaryAtOrBefore(std::string_view line, std::size_t offset) noexcept;
// The UTF-16 length of the first `offset` bytes of a narrow line.
std::size_t Utf16Offset(std::string_view line, std::size_t offset);
// The byte range of the word at `offset` (letters, digits and "_", or a run of blanks, or one
// other character).
std::pair<std::size_t, std::size_t> WordAt(std::string_view line, std::size_t offset);

// The UTF-16 form of a narrow line.
QString Decode(std::string_view line);

} // namespace tresvane::app
