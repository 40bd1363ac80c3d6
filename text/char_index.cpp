// The store's text as a run of characters, as assistive tools count it: a place's offset and an
// offset's place.

#include "text/char_index.h"

#include "platform/codepage.h"
#include "text/line_store.h"
#include "text/narrow_text.h"

#include <algorithm>

namespace tresvane::text {

void CharIndex::Catch(const LineStore &store)
{
    if (store.LineCount() < LineCount())
        Clear();
    m_starts.reserve(store.LineCount() + 1);
    for (std::size_t line = LineCount(); line < store.LineCount(); ++line) {
        const platform::NarrowView bytes = store.Line(line);
        // A line of n bytes decodes to at most n units.
        if (m_buffer.size() < bytes.Size())
            m_buffer.resize(bytes.Size());
        const std::size_t length = platform::AnsiToUtf16(bytes, m_buffer.data());
        m_starts.push_back(m_starts.back() + length + 1);
    }
}

void CharIndex::Clear() noexcept
{
    m_starts.assign(1, 0);
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

std::uint64_t CharIndex::CharacterCount() const noexcept
{
    return LineCount() == 0 ? 0 : m_starts.back() - 1;
}

std::size_t CharIndex::LineAt(std::uint64_t offset) const noexcept
{
    if (LineCount() == 0)
        return 0;
    // The first line that starts after `offset`, less one; the table's last entry is left out,
    // so that the end of the text stays in the last line.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end() - 1, offset);
    return static_cast<std::size_t>(after - m_starts.begin()) - 1;
}

std::uint64_t CharIndex::OffsetOf(const LineStore &store, TextPosition position) const
{
    if (position.line >= LineCount())
        return CharacterCount();
    return LineStart(position.line)
           + Utf16Offset(store.Line(position.line).Bytes(), position.offset);
}

TextPosition CharIndex::PositionOf(const LineStore &store, std::uint64_t offset) const
{
    if (LineCount() == 0)
        return {};
    const std::size_t line = LineAt(offset);
    const std::string_view bytes = store.Line(line).Bytes();
    const std::uint64_t within = std::min(offset - LineStart(line), LineLength(line));
    return {line, ByteOffsetOfUnit(bytes, static_cast<std::size_t>(within))};
}

std::size_t ByteOffsetOfUnit(std::string_view line, std::size_t unit)
{
    std::size_t at = 0;
    std::size_t units = 0;
    char16_t decoded[2];
    while (at < line.size()) {
        const std::size_t next = NextBoundary(line, at);
        const std::size_t count
                = platform::AnsiToUtf16(platform::NarrowView(line.substr(at, next - at)), decoded);
        if (units + count > unit)
            break;
        units += count;
        at = next;
    }
    return at;
}

} // namespace tresvane::text
