// The selection: the part of a line it covers and its text.

#include "text/selection.h"

#include "text/edit_layer.h"
#include "text/narrow_text.h"

namespace tresvane::text {

// Turns a selection into byte ranges line by line, and those ranges into UTF-16 text. Text walks
// the lines from Start to End, asks InLine for the bytes of each and decodes them. Both work on
// the ordered ends, so a selection made backwards gives the same result.
std::pair<std::size_t, std::size_t> Selection::InLine(std::size_t line, std::size_t lineLength,
                                                      bool *lineBreak) const noexcept
{
    const TextPosition start = Start();
    const TextPosition end = End();
    if (lineBreak)
        *lineBreak = start.line <= line && line < end.line;
    if (line < start.line || line > end.line || Empty())
        return {0, 0};
    const std::size_t first = line == start.line ? start.offset : 0;
    const std::size_t last = line == end.line ? end.offset : lineLength;
    return {first, last};
}

std::u16string Selection::Text(const EditLayer &text) const
{
    std::u16string selected;
    if (Empty())
        return selected;
    const TextPosition start = Start();
    const TextPosition end = End();
    for (std::size_t line = start.line; line <= end.line && line < text.LineCount(); ++line) {
        const std::string_view bytes = text.Line(line).Bytes();
        const auto [first, last] = InLine(line, bytes.size());
        selected += Decode(bytes.substr(first, last - first));
        // The break after the last selected line is left out: from {1, 2} to {3, 5} there are two.
        if (line < end.line)
            selected += u'\n';
    }
    return selected;
}

} // namespace tresvane::text
