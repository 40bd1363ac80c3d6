// The text as shown as a run of characters, as assistive tools count it: a place's offset and an
// offset's place, kept in step with the changes of the text.

#include "text/char_index.h"

#include "platform/codepage.h"
#include "text/edit_layer.h"
#include "text/line_store.h"
#include "text/narrow_text.h"

#include <algorithm>

namespace tresvane::text {

std::uint64_t CharIndex::Count(const EditLayer &text, std::size_t line)
{
    const platform::NarrowView bytes = text.Line(line);
    // A line of n bytes decodes to at most n units.
    if (m_buffer.size() < bytes.Size())
        m_buffer.resize(bytes.Size());
    return platform::AnsiToUtf16(bytes, m_buffer.data());
}

template<typename Take>
void CharIndex::CountLines(const EditLayer &text, std::size_t first, std::size_t last, Take take)
{
    if (m_storeGeneration != text.Store().Generation()) {
        decltype(m_storeCounts)().swap(m_storeCounts);
        m_storeGeneration = text.Store().Generation();
    }
    for (std::size_t line = first; line < last;) {
        // A run of the walk's lines takes the counts they were given before.
        const EditLayer::StoreRun run = text.StoreRunAt(line);
        if (run.count == 0) {
            take(Count(text, line++));
            continue;
        }
        const std::size_t count = std::min(run.count, last - line);
        if (m_storeCounts.size() < run.storeLine + count)
            m_storeCounts.resize(run.storeLine + count, kUncounted);
        for (std::size_t i = 0; i < count; ++i, ++line) {
            std::uint32_t &known = m_storeCounts[run.storeLine + i];
            if (known == kUncounted)
                known = static_cast<std::uint32_t>(Count(text, line));
            take(known);
        }
    }
}

bool CharIndex::Current(const EditLayer &text) const noexcept
{
    return m_text == &text && m_revision == text.Revision();
}

void CharIndex::Catch(const EditLayer &text)
{
    if (Current(text))
        return;
    m_starts.assign(1, 0);
    m_starts.reserve(text.LineCount() + 1);
    CountLines(text, 0, text.LineCount(),
               [this](std::uint64_t units) { m_starts.push_back(m_starts.back() + units + 1); });
    m_text = &text;
    m_revision = text.Revision();
}

void CharIndex::Changed(const EditLayer &text, const LineChange &change)
{
    if (m_text != &text || m_revision != text.RevisionBefore()
        || change.first + change.removed > LineCount()) {
        return;
    }
    const auto first = static_cast<std::ptrdiff_t>(change.first);
    // The starts of the lines the change made, from the start of the first, which stays.
    std::vector<std::uint64_t> made;
    made.reserve(change.inserted);
    std::uint64_t at = m_starts[change.first];
    CountLines(text, change.first, change.first + change.inserted, [&](std::uint64_t units) {
        made.push_back(at);
        at += units + 1;
    });
    // `at` is now where the line after them starts.
    const std::uint64_t oldNext = m_starts[change.first + change.removed];
    m_starts.erase(m_starts.begin() + first,
                   m_starts.begin() + first + static_cast<std::ptrdiff_t>(change.removed));
    m_starts.insert(m_starts.begin() + first, made.begin(), made.end());
    for (std::size_t i = change.first + change.inserted; i < m_starts.size(); ++i)
        m_starts[i] = m_starts[i] - oldNext + at;
    m_revision = text.Revision();
}

void CharIndex::Clear() noexcept
{
    decltype(m_starts)(1, 0).swap(m_starts);
    decltype(m_storeCounts)().swap(m_storeCounts);
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_text = nullptr;
    m_revision = 0;
}

std::uint64_t CharIndex::CharacterCount() const noexcept
{
    // The last entry counts a separator that the text does not have after its last line.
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

std::uint64_t CharIndex::OffsetOf(const EditLayer &text, TextPosition position) const
{
    if (position.line >= LineCount())
        return CharacterCount();
    return LineStart(position.line)
           + Utf16Offset(text.Line(position.line).Bytes(), position.offset);
}

TextPosition CharIndex::PositionOf(const EditLayer &text, std::uint64_t offset) const
{
    if (LineCount() == 0)
        return {};
    const std::size_t line = LineAt(offset);
    const std::string_view bytes = text.Line(line).Bytes();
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
        // A character that would pass `unit` is not taken, so a unit inside a two-unit character
        // gives that character's start.
        if (units + count > unit)
            break;
        units += count;
        at = next;
    }
    return at;
}

} // namespace tresvane::text
