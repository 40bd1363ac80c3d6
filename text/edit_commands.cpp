// The edit commands of the view: keys, input method text, paste, drop and the undo history
// turned into edits of the edit layer, each with the selection after it.

#include "text/edit_commands.h"

#include "text/edit_layer.h"
#include "text/narrow_text.h"

#include <optional>

namespace tresvane::text {
namespace {

// `text` in place of the text between `from` and `to`, the caret after it.
EditResult ReplaceRange(EditLayer &layer, const Selection &selection, TextPosition from,
                        TextPosition to, platform::NarrowView text, EditKind kind)
{
    if (from == to && text.Empty())
        return {EditOutcome::Nothing, selection};
    const std::optional<TextPosition> caret = layer.Replace(from, to, text, kind, selection);
    if (!caret)
        return {EditOutcome::Refused, selection};
    return {EditOutcome::Changed, {*caret, *caret}};
}

// `text` in place of the selection (at the caret when it is empty).
EditResult ReplaceSelection(EditLayer &layer, const Selection &selection, platform::NarrowView text,
                            EditKind kind)
{
    return ReplaceRange(layer, selection, selection.Start(), selection.End(), text, kind);
}

// The text from `to` to the caret (Backspace) or from the caret to `to` (Delete) removed, or
// the selection when there is one.
EditResult RemoveFromCaret(EditLayer &layer, const Selection &selection, TextPosition to,
                           EditKind kind)
{
    if (!selection.Empty())
        return RemoveSelection(layer, selection);
    return ReplaceRange(layer, selection, std::min(to, selection.cursor),
                        std::max(to, selection.cursor), {}, kind);
}

// The result of an undo or a redo that `step` made, which had a step to take when `could`.
EditResult FromHistory(const Selection &selection, bool could, const std::optional<Selection> &step)
{
    if (!could)
        return {EditOutcome::Nothing, selection};
    if (!step)
        return {EditOutcome::Refused, selection};
    return {EditOutcome::Changed, *step};
}

} // namespace

std::size_t PreviousWordStart(std::string_view line, std::size_t offset)
{
    if (offset == 0)
        return 0;
    std::size_t at = PreviousBoundary(line, offset);
    while (at > 0 && line[at] == ' ')
        at = PreviousBoundary(line, at);
    return WordAt(line, at).first;
}

std::size_t NextWordStart(std::string_view line, std::size_t offset)
{
    if (offset >= line.size())
        return line.size();
    std::size_t at = WordAt(line, offset).second;
    while (at < line.size() && line[at] == ' ')
        ++at;
    return at;
}

EditResult TypeText(EditLayer &layer, const Selection &selection, platform::NarrowView text)
{
    if (text.Empty())
        return {EditOutcome::Nothing, selection};
    return ReplaceSelection(layer, selection, text, EditKind::Typing);
}

EditResult NewLine(EditLayer &layer, const Selection &selection)
{
    return ReplaceSelection(layer, selection, platform::NarrowView::Ascii("\n"), EditKind::NewLine);
}

EditResult Backspace(EditLayer &layer, const Selection &selection)
{
    return RemoveFromCaret(layer, selection, layer.Before(selection.cursor), EditKind::Backspace);
}

EditResult Delete(EditLayer &layer, const Selection &selection)
{
    return RemoveFromCaret(layer, selection, layer.After(selection.cursor), EditKind::Delete);
}

EditResult DeleteWordBefore(EditLayer &layer, const Selection &selection)
{
    const TextPosition caret = selection.cursor;
    const TextPosition to
            = caret.offset == 0
                      ? layer.Before(caret)
                      : TextPosition {caret.line, PreviousWordStart(layer.Line(caret.line).Bytes(),
                                                                    caret.offset)};
    return RemoveFromCaret(layer, selection, to, EditKind::Backspace);
}

EditResult DeleteWordAfter(EditLayer &layer, const Selection &selection)
{
    const TextPosition caret = selection.cursor;
    const std::string_view line = layer.Line(caret.line).Bytes();
    const TextPosition to = caret.offset >= line.size()
                                    ? layer.After(caret)
                                    : TextPosition {caret.line, NextWordStart(line, caret.offset)};
    return RemoveFromCaret(layer, selection, to, EditKind::Delete);
}

EditResult Paste(EditLayer &layer, const Selection &selection, platform::NarrowView text)
{
    if (text.Empty())
        return {EditOutcome::Nothing, selection};
    return ReplaceSelection(layer, selection, text, EditKind::Paste);
}

EditResult RemoveSelection(EditLayer &layer, const Selection &selection)
{
    return ReplaceSelection(layer, selection, {}, EditKind::Other);
}

EditResult Drop(EditLayer &layer, const Selection &selection, TextPosition at,
                platform::NarrowView text)
{
    if (text.Empty())
        return {EditOutcome::Nothing, selection};
    at = layer.Clamp(at);
    EditResult result = ReplaceRange(layer, {at, at}, at, at, text, EditKind::Paste);
    if (result.outcome == EditOutcome::Refused)
        return {EditOutcome::Refused, selection};
    result.selection.anchor = at;
    return result;
}

EditResult Undo(EditLayer &layer, const Selection &selection)
{
    const bool could = layer.CanUndo();
    return FromHistory(selection, could, could ? layer.Undo() : std::nullopt);
}

EditResult Redo(EditLayer &layer, const Selection &selection)
{
    const bool could = layer.CanRedo();
    return FromHistory(selection, could, could ? layer.Redo() : std::nullopt);
}

void EndStep(EditLayer &layer) noexcept
{
    layer.EndStep();
}

} // namespace tresvane::text
