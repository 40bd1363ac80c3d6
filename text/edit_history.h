#pragma once

#include "text/piece_table.h"
#include "text/selection.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace tresvane::text {

// What kind of edit the user made, which tells whether it goes on the step before it: typed
// characters at the caret (keys and an input method's result strings), Backspaces and Deletes
// each make one step of a run; Enter, a paste (or a drop) and any other edit (a selection
// removed, a cut) make a step of their own.
enum class EditKind { Typing, NewLine, Backspace, Delete, Paste, Other };

// One change of the text: the `count` lines from `first` that stand there now (on this side of
// the change), and the lines that stood there on the other side, which undoing or redoing it
// puts back. Lines after the change are the same on both sides.
struct Change
{
    std::size_t first = 0;
    std::size_t count = 0;
    Pieces other;
    // The lines reach the end of the text on both sides; the walk's lines come after them.
    bool atEnd = false;
    // With atEnd: the last line on this side is empty.
    bool thisEndEmpty = false;
};

// One step of the undo history: its changes in the order they were made, the selection before
// the first (given back by undo) and after the last (given back by redo).
struct Step
{
    EditKind kind = EditKind::Other;
    std::vector<Change> changes;
    Selection before;
    Selection after;
};

// The undo and redo stacks, the step that edits may still join, and the saved mark.
class EditHistory
{
public:
    // The step the next edit of the same kind at the same place may join; null when closed.
    Step *Open() noexcept { return m_open && !m_undo.empty() ? &m_undo.back() : nullptr; }
    // The next edit makes a step of its own.
    void Close() noexcept { m_open = false; }
    // Makes a new open step (the steps undone are gone, and the saved mark with them when it was
    // among them).
    Step &Begin(EditKind kind, const Selection &before);

    bool CanUndo() const noexcept { return !m_undo.empty(); }
    bool CanRedo() const noexcept { return !m_redo.empty(); }
    // The step an undo takes back (CanUndo()) and, once it is taken back, moves it to the redo
    // stack; the same the other way round.
    Step &UndoTop() noexcept { return m_undo.back(); }
    void Undone();
    Step &RedoTop() noexcept { return m_redo.back(); }
    void Redone();

    // The text differs from the one last marked as saved (the first text counts as saved).
    bool Modified() const noexcept { return m_saved != m_undo.size(); }
    void MarkSaved() noexcept;
    // Forgets every step; the text as it is counts as saved.
    void Clear() noexcept;

    // The walk's lines `run` came at the end of the text: they come after the text on both sides
    // of every change that reaches the end (after its last line, or in place of it when it is
    // empty, before the empty line `emptyLine` that ends the text then). `isEmpty` tells whether
    // a line is empty.
    void WalkAppended(Piece run, LineRef emptyLine, const std::function<bool(LineRef)> &isEmpty);

    // The steps held, for the memory they take.
    std::size_t PieceCount() const noexcept;

private:
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    bool m_open = false;
    // the number of steps on the undo stack when the text was saved; none once that text
    // cannot come back
    std::optional<std::size_t> m_saved = 0;
};

} // namespace tresvane::text
