#pragma once

#include "platform/narrow_string.h"
#include "text/edit_history.h"
#include "text/edited_lines.h"
#include "text/piece_table.h"
#include "text/selection.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tresvane::text {

class LineStore;

// Which lines an edit (or an undo, a redo, the walk's lines, a clear) replaced by which: the
// `removed` lines from `first` made way for `inserted` new ones. Lines before `first` stay as
// they were, and those after the change keep their text under numbers moved by
// inserted - removed.
struct LineChange
{
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    bool operator==(const LineChange &) const = default;
};

// The text as shown: the walk's lines as the line store keeps them (never rewritten), with the
// user's edits over them, seen through a table of pieces (runs of store lines and of lines the
// edits made), so that an edit costs the lines it changes and the pieces after them, never a
// copy of the listing.
//
// The text is the lines joined by line breaks, and it always ends with a line of its own: after
// the walk's lines, each ended by its line break, that last line is empty, and the user may type
// into it or remove it (Backspace there, Delete at the end of the line before), which removes
// the final line break. Save writes each line but the last followed by CR LF, then the last
// line: nothing after the last break while it is empty.
//
// Lines the walk adds (Catch) are no edit: they come after the text as shown, each as a line of
// its own ended by its line break, in place of the empty last line, or after a last line the
// user typed into. The undo history sees them the same way on each of its sides, so that undo
// and redo never take them away.
class EditLayer
{
public:
    using ChangeListener = std::function<void(const LineChange &)>;
    static constexpr std::uint64_t kNoCapacity = std::numeric_limits<std::uint64_t>::max();

    // The text of the lines `store` holds now; Catch takes those that follow.
    explicit EditLayer(const LineStore &store);
    EditLayer(const EditLayer &) = delete;
    EditLayer &operator=(const EditLayer &) = delete;

    // Takes the lines appended to the store since the last call (all of them, after the store
    // was cleared behind the layer's back, as after Clear).
    void Catch();
    // Forgets the edits and their history (after the store was cleared for a new listing): the
    // text is the store's lines again, as nobody changed them.
    void Clear();

    // Told of each change of the text once it is made: one notice for each edit, undo, redo,
    // clear and the walk's lines taken, in the numbers of the lines as they are then.
    void SetChangeListener(ChangeListener listener) { m_listener = std::move(listener); }
    // A number that names the text as it is now: each change gives a new one, never given
    // before by any layer, so that a reader that kept one knows whether it missed a change.
    std::uint64_t Revision() const noexcept { return m_revision; }
    // The number the text had before its last change.
    std::uint64_t RevisionBefore() const noexcept { return m_revisionBefore; }

    // The store under the text, for the runs of its lines that StoreRunAt names.
    const LineStore &Store() const noexcept { return m_store; }

    // The lines of the text, the empty last line included: at least one.
    std::size_t LineCount() const noexcept { return m_table.LineCount(); }
    // Line `line` (< LineCount()), GBK bytes without a line break; valid until the next change.
    platform::NarrowView Line(std::size_t line) const noexcept;
    // The bytes of all lines and one for each line break, as the capacity counts them.
    std::uint64_t Length() const noexcept { return m_bytes + LineCount() - 1; }
    // The lines a file of the text holds, as a user counts them: the empty line after a final
    // line break is none, and the empty text has none.
    std::size_t FileLineCount() const noexcept
    {
        return Empty() ? 0 : FinalLineBreak() ? LineCount() - 1 : LineCount();
    }
    // Hands each line of a file of the text to `take`, as Save writes it: each line but the last,
    // which a line break follows (`last` false), then the last line unless it is empty (`last`
    // true: the file ends with it, without a line break). An empty text gives no line.
    void
    ForEachFileLine(const std::function<void(platform::NarrowView line, bool last)> &take) const;
    // Length() as it will be once Catch takes the lines appended to the store since the last
    // call: what a walk's next line is checked against.
    std::uint64_t LengthOnceCaught() const noexcept;
    // True when the text holds nothing: one empty line.
    bool Empty() const noexcept { return Length() == 0; }
    // True when the text ends with a line break (its last line is empty): false only once the
    // user's editing removed it, or in an empty text.
    bool FinalLineBreak() const noexcept { return LineCount() > 1 && LastLineEmpty(); }

    // The run of store lines that line `line` (< LineCount()) begins: `count` lines from store
    // line `storeLine` that follow one another; no count when it is an edited line.
    struct StoreRun
    {
        std::size_t storeLine = 0;
        std::size_t count = 0;
    };
    StoreRun StoreRunAt(std::size_t line) const noexcept;

    // The end of the text; the place one character (or line break) before and after `position`.
    TextPosition End() const noexcept;
    TextPosition Before(TextPosition position) const noexcept;
    TextPosition After(TextPosition position) const noexcept;
    // The place of `position` in the text: the line and offset brought within it, the offset
    // moved back to a character boundary.
    TextPosition Clamp(TextPosition position) const noexcept;

    // Puts `text` (GBK; CR LF, LF and CR each break a line) in place of the text between `from`
    // and `to` (either order). `kind` and the caret tell whether the edit joins the step before
    // it; `before` is the selection an undo of a new step gives back. Gives the caret after the
    // edit (the end of what was put in), or nothing when the text would pass the capacity, in
    // which case nothing changed. A place outside the text or inside a character throws
    // std::out_of_range, and nothing changes.
    std::optional<TextPosition> Replace(TextPosition from, TextPosition to,
                                        platform::NarrowView text, EditKind kind,
                                        const Selection &before);

    // Takes back the last step (or makes again the last one taken back) and gives the selection
    // to show; nothing when there is none, or when the text would pass the capacity (then
    // nothing changed).
    std::optional<Selection> Undo();
    std::optional<Selection> Redo();
    bool CanUndo() const noexcept { return m_history.CanUndo(); }
    bool CanRedo() const noexcept { return m_history.CanRedo(); }
    // The next edit makes a new step (the caret was moved elsewhere, the view lost the focus).
    void EndStep() noexcept { CloseStep(); }

    // The text differs from the one last saved (or from the listing as the walk made it).
    bool Modified() const noexcept { return m_history.Modified(); }
    // The text as it is now was saved; the next edit makes a new step.
    void MarkSaved() noexcept;

    // The most Length() an edit may leave; an edit past it is refused as a whole.
    void SetCapacity(std::uint64_t capacity) noexcept { m_capacity = capacity; }
    std::uint64_t Capacity() const noexcept { return m_capacity; }

    // The memory the edits take: their lines, the pieces of the text and of the history.
    std::uint64_t MemoryUse() const noexcept;
    std::size_t PieceCount() const noexcept { return m_table.PieceCount(); }

private:
    platform::NarrowView LineOf(LineRef line) const noexcept;
    std::uint64_t BytesOf(const Pieces &pieces) const noexcept;
    bool LastLineEmpty() const noexcept;
    void CheckPosition(TextPosition position, const char *what) const;
    // A line made of `bytes`: the empty line, or a new one.
    LineRef NewLine(std::string_view bytes);
    // Undoes or redoes `change`, which then holds what it took away.
    void Apply(Change &change);
    void Tell(LineChange change);
    void Flush();
    void CloseStep() noexcept;

    const LineStore &m_store;
    std::uint64_t m_storeGeneration = 0;
    std::uint64_t m_revision = 0;
    std::uint64_t m_revisionBefore = 0;
    std::size_t m_storeLines = 0; // the store's lines taken
    std::uint64_t m_storeBytes = 0; // their bytes
    EditedLines m_edited;
    PieceTable m_table;
    EditHistory m_history;
    std::uint64_t m_bytes = 0;
    std::uint64_t m_capacity = kNoCapacity;
    TextPosition m_caret; // after the last edit of the open step
    // The edited line the last edit of the open step made and alone refers to, which the next
    // edit of that line in the step may rewrite in its place; none when there is none.
    std::optional<std::size_t> m_rewritable;
    ChangeListener m_listener;
    std::optional<LineChange> m_pending; // what the change being made replaced so far
    std::string m_scratch; // a line being made
};

} // namespace tresvane::text
