#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <string>
#include <utility>

namespace tresvane::text {

class EditLayer;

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

    bool operator==(const Selection &) const = default;
    bool Empty() const noexcept { return anchor == cursor; }
    TextPosition Start() const noexcept { return std::min(anchor, cursor); }
    TextPosition End() const noexcept { return std::max(anchor, cursor); }
    // The selected bytes of line `line`, as a byte range [first, second) of it; empty when the
    // line has none selected. A selection that goes on past the end of the line selects its line
    // break too, which `lineBreak` then tells.
    std::pair<std::size_t, std::size_t> InLine(std::size_t line, std::size_t lineLength,
                                               bool *lineBreak = nullptr) const noexcept;
    // The selected text in UTF-16, lines joined by "\n".
    std::u16string Text(const EditLayer &text) const;
};

} // namespace tresvane::text
