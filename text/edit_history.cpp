// The undo history: steps made, undone and redone, the saved mark, and the walk's lines joined
// to every side of the history that reaches the end of the text.

#include "text/edit_history.h"

namespace tresvane::text {

Step &EditHistory::Begin(EditKind kind, const Selection &before)
{
    if (m_saved && *m_saved > m_undo.size())
        m_saved.reset();
    m_redo.clear();
    m_undo.push_back({kind, {}, before, before});
    m_open = true;
    return m_undo.back();
}

void EditHistory::Undone()
{
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    m_open = false;
}

void EditHistory::Redone()
{
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    m_open = false;
}

void EditHistory::MarkSaved() noexcept
{
    m_saved = m_undo.size();
    m_open = false;
}

void EditHistory::Clear() noexcept
{
    decltype(m_undo)().swap(m_undo);
    decltype(m_redo)().swap(m_redo);
    m_open = false;
    m_saved = 0;
}

void EditHistory::WalkAppended(Piece run, LineRef emptyLine,
                               const std::function<bool(LineRef)> &isEmpty)
{
    const auto join = [&](Change &change) {
        if (!change.atEnd)
            return;
        // The other side: the run in place of its empty last line, or after its last line,
        // followed by an empty line either way. (A change at the end holds a line on each
        // side: an edit replaces at least one line by at least one.)
        if (isEmpty(LastLine(change.other)))
            DropLastLine(change.other);
        AppendPiece(change.other, run);
        AppendPiece(change.other, {emptyLine, 1});
        // This side, the same by its last line.
        change.count += run.count + (change.thisEndEmpty ? 0 : 1);
        change.thisEndEmpty = true;
    };
    for (std::vector<Step> *stack : {&m_undo, &m_redo})
        for (Step &step : *stack)
            for (Change &change : step.changes)
                join(change);
}

std::size_t EditHistory::PieceCount() const noexcept
{
    std::size_t pieces = 0;
    for (const std::vector<Step> *stack : {&m_undo, &m_redo})
        for (const Step &step : *stack)
            for (const Change &change : step.changes)
                pieces += change.other.size();
    return pieces;
}

} // namespace tresvane::text
