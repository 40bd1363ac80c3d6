#pragma once

#include "platform/narrow_string.h"
#include "text/selection.h"

#include <cstddef>
#include <string_view>

namespace tresvane::text {

class EditLayer;

// What an edit command did.
enum class EditOutcome {
    Changed, // the text changed
    Nothing, // there was nothing to do (Backspace at the start of the text, undo with no step)
    Refused, // the text would pass the capacity: nothing changed, and the window beeps
};

// The selection after a command (as it was unless the text changed) and what the command did.
struct EditResult
{
    EditOutcome outcome = EditOutcome::Nothing;
    Selection selection;
    bool operator==(const EditResult &) const = default;
};

// The commands both windows turn their events into, each over the text of `layer` with the
// view's selection `selection` (places in that text): the keys, an input method's result
// string, the clipboard, a drop and the undo history. Text comes in the code page's form (see
// typed_text.h for the conversion and what the windows do with characters the code page lacks).

// Typed text (a key's character, an input method's result string) at the caret or in place of
// the selection; typed text in a run at the caret is one undo step. Nothing typed leaves the
// selection as it is.
EditResult TypeText(EditLayer &layer, const Selection &selection, platform::NarrowView text);
// Enter: a line break at the caret or in place of the selection, a step of its own.
EditResult NewLine(EditLayer &layer, const Selection &selection);
// Backspace and Delete: the character (a double-byte character is one, and so is a line
// break) before or after the caret, or the selection; a run of either at the caret is one step.
EditResult Backspace(EditLayer &layer, const Selection &selection);
EditResult Delete(EditLayer &layer, const Selection &selection);
// Ctrl+Backspace and Ctrl+Delete: the text from the caret back to the start of its word (or of
// the word before, past blanks) and on to the start of the next word (past the blanks after
// this one), the line break at the start or end of a line; or the selection.
EditResult DeleteWordBefore(EditLayer &layer, const Selection &selection);
EditResult DeleteWordAfter(EditLayer &layer, const Selection &selection);
// Paste: `text` (any line ends) at the caret or in place of the selection, a step of its own;
// the caret after it.
EditResult Paste(EditLayer &layer, const Selection &selection, platform::NarrowView text);
// The selection removed (Cut, once the window has copied it; the menu's Delete).
EditResult RemoveSelection(EditLayer &layer, const Selection &selection);
// Text dropped at `at`: the caret goes there and `text` goes in, a step of its own, and what
// was dropped is selected. `at` is brought within the text (EditLayer::Clamp).
EditResult Drop(EditLayer &layer, const Selection &selection, TextPosition at,
                platform::NarrowView text);
// Undo and redo: the selection the step gives back.
EditResult Undo(EditLayer &layer, const Selection &selection);
EditResult Redo(EditLayer &layer, const Selection &selection);
// The caret was moved or the view clicked: the next edit makes a new undo step.
void EndStep(EditLayer &layer) noexcept;

// The word rule of the caret's Ctrl+Left and Ctrl+Right within one line's bytes: the start of
// the word before `offset` (past the blanks before it) and the start of the next word (past this
// word and the blanks after it).
std::size_t PreviousWordStart(std::string_view line, std::size_t offset);
std::size_t NextWordStart(std::string_view line, std::size_t offset);

} // namespace tresvane::text
