// The edit layer's edits: text put in place of a range, the runs of edits that make one undo
// step, undo and redo, each refused as a whole when it would pass the capacity.

#include "text/edit_layer.h"
#include "text/narrow_text.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tresvane::text {
namespace {

// The parts of `text` between its line breaks (CR LF, LF or CR): one more than the breaks.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        parts.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// True when `part` ends with a lead byte that the text after it would take for its trail.
bool EndsInsideCharacter(std::string_view part) noexcept
{
    if (part.empty())
        return false;
    const std::size_t last = PreviousBoundary(part, part.size());
    const auto byte = static_cast<unsigned char>(part[last]);
    return part.size() - last == 1 && byte >= 0x81 && byte <= 0xFE;
}

// True when an edit of `kind` from `from` to `to` (in order) that puts in `text` goes on the
// run of edits of the same kind that left the caret at `caret`.
bool GoesOn(EditKind kind, TextPosition from, TextPosition to, std::string_view text,
            TextPosition caret) noexcept
{
    switch (kind) {
    case EditKind::Typing:
        return from == to && from == caret;
    case EditKind::Backspace:
        return to == caret && text.empty();
    case EditKind::Delete:
        return from == caret && text.empty();
    case EditKind::NewLine:
    case EditKind::Paste:
    case EditKind::Other:
        break;
    }
    return false;
}

void DropFirstLine(Pieces &pieces)
{
    ++pieces.front().first;
    if (--pieces.front().count == 0)
        pieces.erase(pieces.begin());
}

} // namespace

std::optional<TextPosition> EditLayer::Replace(TextPosition from, TextPosition to,
                                               platform::NarrowView text, EditKind kind,
                                               const Selection &before)
{
    CheckPosition(from, "edit");
    CheckPosition(to, "edit");
    if (to < from)
        std::swap(from, to);
    const std::vector<std::string_view> parts = SplitLines(text.Bytes());
    for (const std::string_view part : parts)
        if (EndsInsideCharacter(part))
            throw std::invalid_argument("edit: the text ends a line inside a character");
    if (from == to && text.Empty())
        return from;
    const std::size_t breaks = parts.size() - 1;
    const std::string_view fromLine = Line(from.line).Bytes();
    const std::string_view toLine = Line(to.line).Bytes();
    const std::string_view prefix = fromLine.substr(0, from.offset);
    const std::string_view suffix = toLine.substr(to.offset);

    // The capacity counts bytes and line breaks; an edit that makes the text no longer passes.
    std::uint64_t lineBytes = 0;
    for (std::size_t line = from.line; line <= to.line; ++line) {
        const EditLayer::StoreRun run = StoreRunAt(line);
        if (run.count == 0 || line == to.line) {
            lineBytes += Line(line).Size();
            continue;
        }
        const std::size_t take = std::min(run.count, to.line - line);
        lineBytes += BytesOf({{run.storeLine, take}});
        line += take - 1;
    }
    const std::uint64_t removed = lineBytes - prefix.size() - suffix.size() + (to.line - from.line);
    std::uint64_t inserted = breaks;
    for (const std::string_view part : parts)
        inserted += part.size();
    const std::uint64_t length = Length() - removed + inserted;
    if (inserted > removed && length > m_capacity)
        return std::nullopt;

    const TextPosition caret = breaks == 0 ? TextPosition {from.line, from.offset + parts[0].size()}
                                           : TextPosition {from.line + breaks, parts.back().size()};
    Step *open = m_history.Open();
    const bool goesOn = open && open->kind == kind && GoesOn(kind, from, to, text.Bytes(), m_caret);

    // A run of edits in one line rewrites the line the run made in its place.
    if (goesOn && breaks == 0 && from.line == to.line && m_rewritable
        && m_table.At(from.line) == (kEditedLine | *m_rewritable) && !open->changes.empty()
        && open->changes.back().first == from.line && open->changes.back().count == 1) {
        m_scratch.assign(prefix).append(parts[0]).append(suffix);
        m_bytes = m_bytes - fromLine.size() + m_scratch.size();
        m_edited.RewriteLast(m_scratch);
        Change &last = open->changes.back();
        if (last.atEnd)
            last.thisEndEmpty = LastLineEmpty();
        Tell({from.line, 1, 1});
        open->after = {caret, caret};
        m_caret = caret;
        Flush();
        return caret;
    }

    // The new lines: the first and the last are kept as they were where the edit leaves them
    // whole (Enter at the end or at the start of a line).
    Pieces with;
    std::optional<std::size_t> made;
    if (breaks == 0) {
        m_scratch.assign(prefix).append(parts[0]).append(suffix);
        const LineRef line = NewLine(m_scratch);
        if (line != kEmptyLine)
            made = static_cast<std::size_t>(line & ~kEditedLine);
        AppendPiece(with, {line, 1});
    } else {
        if (from.offset == fromLine.size() && parts.front().empty()) {
            AppendPiece(with, {m_table.At(from.line), 1});
        } else {
            m_scratch.assign(prefix).append(parts.front());
            AppendPiece(with, {NewLine(m_scratch), 1});
        }
        for (std::size_t i = 1; i < breaks; ++i)
            AppendPiece(with, {kEditedLine | m_edited.Append(parts[i]), 1});
        if (to.offset == 0 && parts.back().empty()) {
            AppendPiece(with, {m_table.At(to.line), 1});
        } else {
            m_scratch.assign(parts.back()).append(suffix);
            AppendPiece(with, {NewLine(m_scratch), 1});
        }
    }

    // Lines the edit leaves as they were are no part of the change, unless the change reaches
    // the end of the text, where it keeps a line on each side for the walk's lines to follow.
    std::size_t first = from.line;
    std::size_t count = to.line - from.line + 1;
    const bool atEnd = first + count == LineCount();
    if (!atEnd) {
        while (count > 0 && !with.empty() && with.front().first == m_table.At(first)) {
            DropFirstLine(with);
            ++first;
            --count;
        }
        while (count > 0 && !with.empty() && LastLine(with) == m_table.At(first + count - 1)) {
            DropLastLine(with);
            --count;
        }
    }
    const std::uint64_t newBytes = BytesOf(with);
    Pieces old = m_table.Replace(first, count, with);
    m_bytes = m_bytes + newBytes - BytesOf(old);
    const std::size_t lines = LinesIn(with);
    Tell({first, count, lines});

    Step &step = goesOn ? *open : m_history.Begin(kind, before);
    if (goesOn && !step.changes.empty() && step.changes.back().first == first
        && step.changes.back().count == count) {
        // It replaced what the edit before it put in: one change from before both to after.
        step.changes.back().count = lines;
        step.changes.back().thisEndEmpty = atEnd && LastLineEmpty();
    } else {
        step.changes.push_back({first, lines, std::move(old), atEnd, atEnd && LastLineEmpty()});
    }
    m_rewritable = made;
    step.after = {caret, caret};
    m_caret = caret;
    Flush();
    return caret;
}

void EditLayer::Apply(Change &change)
{
    const std::uint64_t newBytes = BytesOf(change.other);
    Pieces old = m_table.Replace(change.first, change.count, change.other);
    m_bytes = m_bytes + newBytes - BytesOf(old);
    const std::size_t lines = LinesIn(change.other);
    Tell({change.first, change.count, lines});
    change.count = lines;
    change.other = std::move(old);
    if (change.atEnd)
        change.thisEndEmpty = LastLineEmpty();
}

std::optional<Selection> EditLayer::Undo()
{
    if (!CanUndo())
        return std::nullopt;
    CloseStep();
    Step &step = m_history.UndoTop();
    const std::uint64_t length = Length();
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
        Apply(*change);
    if (Length() > length && Length() > m_capacity) {
        for (Change &change : step.changes)
            Apply(change);
        m_pending.reset();
        return std::nullopt;
    }
    const Selection selection {Clamp(step.before.anchor), Clamp(step.before.cursor)};
    m_history.Undone();
    Flush();
    return selection;
}

std::optional<Selection> EditLayer::Redo()
{
    if (!CanRedo())
        return std::nullopt;
    CloseStep();
    Step &step = m_history.RedoTop();
    const std::uint64_t length = Length();
    for (Change &change : step.changes)
        Apply(change);
    if (Length() > length && Length() > m_capacity) {
        for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change)
            Apply(*change);
        m_pending.reset();
        return std::nullopt;
    }
    const Selection selection {Clamp(step.after.anchor), Clamp(step.after.cursor)};
    m_history.Redone();
    Flush();
    return selection;
}

} // namespace tresvane::text
