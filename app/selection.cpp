/*
 * Works out which bytes of each line a selection covers and turns them into text, and finds
 * character and word limits in lines whose characters take one or two bytes. Offsets count bytes,
 * and the searches rely on NextBoundary stepping from the start of one character to the start of
 * the next.
 */
#include "app/selection.h"

#include "app/line_store.h"
#include "platform/codepage.h"

namespace tresvane::app {

std::pair<std::size_t, std::size_t> Selection::InLine(std::size_t line, std::size_t lineLength,
                                                      bool *lineBreak) const noexcept
{
    const TextPosition start = Start();
    const TextPosition end = End();
    // An empty line inside the selection also gives {0, 0}; this flag tells it from a line
    // outside.
    if (lineBreak)
        *lineBreak = start.line <= line && line < end.line;
    if (line < start.line || line > end.line || Empty())
        return {0, 0};
    const std::size_t first = line == start.line ? start.offset : 0;
    const std::size_t last = line == end.line ? end.offset : lineLength;
    return {first, last};
}

QString Selection::Text(const LineStore &store) const
{
    QString text;
    if (Empty())
        return text;
    const TextPosition start = Start();
    const TextPosition end = End();
    for (std::size_t line = start.line; line <= end.line && line < store.LineCount(); ++line) {
        const std::string_view bytes = store.Line(line);
        const auto [first, last] = InLine(line, bytes.size());
        text += Decode(bytes.substr(first, last - first));
        if (line < end.line)
            text += QLatin1Char('\n');
    }
    return text;
}

std::size_t NextBoundary(std::string_view line, std::size_t offset) noexcept
{
    if (offset >= line.size())
        return line.size();
    return offset + (platform::IsDoubleByteAt(platform::NarrowView(line), offset) ? 2 : 1);
}

std::size_t BoundaryAtOrBefore(std::string_view line, std::size_t offset) noexcept
{
    // A trail byte can look like a lead byte, so the characters are counted from the start.
    std::size_t boundary = 0;
    // In a line of a one-byte and a two-byte character, offset 2 visits 0 and 1 and gives 1, the
    // second character's start.
    for (std::size_t i = 0; i <= offset && i < line.size(); i = NextBoundary(line, i))
        boundary = i;
    return offset >= line.size() ? line.size() : boundary;
}

std::size_t PreviousBoundary(std::string_view line, std::size_t offset) noexcept
{
    // The byte before a boundary belongs to the previous character, whether as its only byte or
    // its trail byte.
    return offset == 0 ? 0 : BoundaryAtOrBefore(line, offset - 1);
}

std::size_t Utf16Offset(std::string_view line, std::size_t offset)
{
    return static_cast<std::size_t>(Decode(line.substr(0, offset)).size());
}

QString Decode(std::string_view line)
{
    QString text(static_cast<qsizetype>(line.size()), Qt::Uninitialized);
    // The buffer holds one UTF-16 unit per byte; the count returned cuts off what double-byte
    // characters leave unused.
    text.resize(static_cast<qsizetype>(platform::AnsiToUtf16(
            platform::NarrowView(line), reinterpret_cast<char16_t *>(text.data()))));
    return text;
}

std::pair<std::size_t, std::size_t> WordAt(std::string_view line, std::size_t offset)
{
    if (line.empty())
        return {0, 0};
    // An offset at or past the end takes the last character; size() - 1 needs the check for an
    // empty line above.
    offset = BoundaryAtOrBefore(line, std::min(offset, line.size() - 1));
    // 0: blank, 1: word character, 2: anything else (each on its own)
    const auto kind = [&](std::size_t at) {
        const QString c = Decode(line.substr(at, NextBoundary(line, at) - at));
        if (c.size() == 1 && c[0].isSpace())
            return 0;
        if (c.size() == 1 && (c[0].isLetterOrNumber() || c[0] == QLatin1Char('_')))
            return 1;
        return 2;
    };
    const int wanted = kind(offset);
    const std::size_t next = NextBoundary(line, offset);
    if (wanted == 2)
        return {offset, next};
    // Grows both ways over characters of the same kind: in "ab_1 + c" offset 2 gives {0, 4}, and a
    // run of blanks is taken whole.
    std::size_t first = offset;
    while (first > 0) {
        const std::size_t previous = PreviousBoundary(line, first);
        if (kind(previous) != wanted)
            break;
        first = previous;
    }
    std::size_t last = next;
    while (last < line.size() && kind(last) == wanted)
        last = NextBoundary(line, last);
    return {first, last};
}

} // namespace tresvane::app
