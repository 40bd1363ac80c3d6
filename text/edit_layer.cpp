// The edit layer: the text as shown over the walk's lines, edits grouped into undo steps, undo
// and redo, the capacity, and the walk's lines taken at the end.

#include "text/edit_layer.h"

#include "text/line_store.h"
#include "text/narrow_text.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>

namespace tresvane::text {
namespace {

// The bytes of the store's lines in [first, last), a block at a time.
std::uint64_t StoreBytes(const LineStore &store, std::size_t first, std::size_t last) noexcept
{
    std::uint64_t bytes = 0;
    while (first < last) {
        // Adds up spans instead of single lines: within a block run the lines lie one after
        // another in memory, so the distance from the start of the first to the end of the last is
        // the sum of their sizes.
        const std::size_t end = std::min(store.BlockRunEnd(first), last);
        const platform::NarrowView back = store.Line(end - 1);
        bytes += static_cast<std::uint64_t>(back.Data() + back.Size() - store.Line(first).Data());
        first = end;
    }
    return bytes;
}

// The last revision given, by any layer.
std::atomic<std::uint64_t> g_revisions {0};

} // namespace

EditLayer::EditLayer(const LineStore &store)
    : m_store(store)
{
    Clear();
}

platform::NarrowView EditLayer::LineOf(LineRef line) const noexcept
{
    // The kEditedLine bit chooses the store; the remaining bits are the line's index there.
    if (line & kEditedLine)
        return m_edited.Line(static_cast<std::size_t>(line & ~kEditedLine));
    return m_store.Line(static_cast<std::size_t>(line));
}

platform::NarrowView EditLayer::Line(std::size_t line) const noexcept
{
    return LineOf(m_table.At(line));
}

bool EditLayer::LastLineEmpty() const noexcept
{
    return Line(LineCount() - 1).Empty();
}

void EditLayer::ForEachFileLine(
        const std::function<void(platform::NarrowView line, bool last)> &take) const
{
    const std::size_t last = LineCount() - 1;
    for (std::size_t i = 0; i < last; ++i)
        take(Line(i), false);
    // The line after the last line break: empty unless the user typed into it.
    if (!LastLineEmpty())
        take(Line(last), true);
}

std::uint64_t EditLayer::BytesOf(const Pieces &pieces) const noexcept
{
    std::uint64_t bytes = 0;
    for (const Piece &piece : pieces) {
        // The first reference speaks for the whole piece, since a piece never mixes store lines
        // with edited ones.
        const auto first = static_cast<std::size_t>(piece.first & ~kEditedLine);
        bytes += piece.first & kEditedLine ? m_edited.Bytes(first, first + piece.count)
                                           : StoreBytes(m_store, first, first + piece.count);
    }
    return bytes;
}

void EditLayer::Clear()
{
    // Taken before the table is emptied, as the notice below must say how many lines went away.
    const std::size_t old = m_table.LineCount();
    m_table.Clear();
    m_edited.Clear();
    m_history.Clear();
    m_rewritable.reset();
    m_caret = {};
    // What Catch and LengthOnceCaught compare the store with later, to tell appended lines from a
    // store that was cleared.
    m_storeGeneration = m_store.Generation();
    m_storeLines = m_store.LineCount();
    m_storeBytes = m_store.ByteCount();
    m_bytes = m_storeBytes;
    Pieces all;
    AppendPiece(all, {0, m_storeLines});
    AppendPiece(all, {kEmptyLine, 1});
    m_table.Replace(0, 0, all);
    Tell({0, old, LineCount()});
    Flush();
}

void EditLayer::Catch()
{
    if (m_store.Generation() != m_storeGeneration || m_store.LineCount() < m_storeLines) {
        Clear();
        return;
    }
    const std::size_t count = m_store.LineCount() - m_storeLines;
    if (count == 0)
        return;
    const Piece run {m_storeLines, count};
    const std::size_t lines = LineCount();
    if (LastLineEmpty()) {
        m_table.Replace(lines - 1, 0, {run});
        Tell({lines - 1, 0, count});
    } else {
        m_table.Replace(lines, 0, {run, {kEmptyLine, 1}});
        Tell({lines, 0, count + 1});
    }
    // The growth has to be worked out before m_storeBytes moves on to the new total.
    m_bytes += m_store.ByteCount() - m_storeBytes;
    m_storeBytes = m_store.ByteCount();
    m_storeLines += count;
    // The history's changes that reach the end hold line counts and pieces from before these lines
    // came; unless they are extended too, an undo would put back an end of the text without them.
    m_history.WalkAppended(run, kEmptyLine, [this](LineRef line) { return LineOf(line).Empty(); });
    m_rewritable.reset();
    Flush();
}

std::uint64_t EditLayer::LengthOnceCaught() const noexcept
{
    if (m_store.Generation() != m_storeGeneration || m_store.LineCount() < m_storeLines)
        return m_store.ByteCount() + m_store.LineCount(); // Catch starts afresh
    const std::size_t count = m_store.LineCount() - m_storeLines;
    // Two lines of three bytes add 6 + 2 = 8 after an empty last line, and 9 after one the user
    // typed into.
    if (count == 0)
        return Length();
    // Each line comes with its line break; after a last line the user typed into, that line
    // gets one too.
    return Length() + (m_store.ByteCount() - m_storeBytes) + count + (LastLineEmpty() ? 0 : 1);
}

EditLayer::StoreRun EditLayer::StoreRunAt(std::size_t line) const noexcept
{
    const std::size_t index = m_table.Locate(line);
    const Piece &piece = m_table.PieceAt(index);
    if (piece.first & kEditedLine)
        return {};
    const std::size_t into = line - m_table.PieceStart(index);
    return {static_cast<std::size_t>(piece.first) + into, piece.count - into};
}

TextPosition EditLayer::End() const noexcept
{
    return {LineCount() - 1, Line(LineCount() - 1).Size()};
}

TextPosition EditLayer::Before(TextPosition position) const noexcept
{
    position = Clamp(position);
    if (position.offset > 0)
        return {position.line, PreviousBoundary(Line(position.line).Bytes(), position.offset)};
    if (position.line == 0)
        return position;
    return {position.line - 1, Line(position.line - 1).Size()};
}

TextPosition EditLayer::After(TextPosition position) const noexcept
{
    position = Clamp(position);
    const platform::NarrowView line = Line(position.line);
    if (position.offset < line.Size())
        return {position.line, NextBoundary(line.Bytes(), position.offset)};
    if (position.line + 1 == LineCount())
        return position;
    return {position.line + 1, 0};
}

TextPosition EditLayer::Clamp(TextPosition position) const noexcept
{
    // A line past the end becomes the last line but keeps its offset as far as that line reaches:
    // {9, 2} in a three-line text ending in "hello" gives {2, 2}, not the end of the text.
    const std::size_t line = std::min(position.line, LineCount() - 1);
    const std::string_view bytes = Line(line).Bytes();
    return {line, BoundaryAtOrBefore(bytes, std::min(position.offset, bytes.size()))};
}

void EditLayer::CheckPosition(TextPosition position, const char *what) const
{
    // The line is checked first because Line() below needs a valid number.
    if (position.line >= LineCount())
        throw std::out_of_range(std::string(what) + ": line " + std::to_string(position.line)
                                + " is past the last line, " + std::to_string(LineCount() - 1));
    const std::string_view bytes = Line(position.line).Bytes();
    if (position.offset > bytes.size()
        || BoundaryAtOrBefore(bytes, position.offset) != position.offset)
        throw std::out_of_range(std::string(what) + ": offset " + std::to_string(position.offset)
                                + " is not a character boundary of line "
                                + std::to_string(position.line));
}

LineRef EditLayer::NewLine(std::string_view bytes)
{
    // Empty lines share one reference and store nothing; Replace compares with kEmptyLine so as
    // never to mark that shared line as rewritable.
    return bytes.empty() ? kEmptyLine : kEditedLine | m_edited.Append(bytes);
}

void EditLayer::CloseStep() noexcept
{
    m_history.Close();
    m_rewritable.reset();
}

void EditLayer::MarkSaved() noexcept
{
    // This closes the step as well: typing that joined it would leave the number of undo steps
    // unchanged, and Modified() would go on saying the text is saved.
    m_history.MarkSaved();
    m_rewritable.reset();
}

void EditLayer::Tell(LineChange change)
{
    if (!m_pending) {
        m_pending = change;
        return;
    }
    // One change that takes in both: from the first line either touched to the last, that
    // last line counted in the text before the first change and after the second.
    const LineChange before = *m_pending;
    // For example, {10, 2, 5} followed by {14, 3, 1}: the end is 17 between the two changes, which
    // was 14 before the first, so the result is {10, 4, 5}.
    const std::size_t first = std::min(before.first, change.first);
    const std::size_t beforeEnd = before.first + before.inserted;
    const std::size_t end = std::max(beforeEnd, change.first + change.removed);
    const std::size_t endAtFirst = end - before.inserted + before.removed;
    m_pending = LineChange {first, endAtFirst - first,
                            end - first + change.inserted - change.removed};
}

void EditLayer::Flush()
{
    // The pending change is taken out before the listener runs, so a change made from there starts
    // a notice of its own. With none pending, as after a refused undo, the revision stays.
    const std::optional<LineChange> change = std::exchange(m_pending, std::nullopt);
    if (!change)
        return;
    m_revisionBefore = m_revision;
    // fetch_add returns the old value, so the first number given is 1. Relaxed order is enough, as
    // the numbers only have to differ.
    m_revision = g_revisions.fetch_add(1, std::memory_order_relaxed) + 1;
    if (m_listener)
        m_listener(*change);
}

std::uint64_t EditLayer::MemoryUse() const noexcept
{
    return m_edited.MemoryUse() + m_table.PieceCount() * (sizeof(Piece) + sizeof(std::size_t))
           + m_history.PieceCount() * sizeof(Piece);
}

} // namespace tresvane::text
