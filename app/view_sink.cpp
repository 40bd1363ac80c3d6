// Where a walk's lines go in the window: the output view's line store, or the editor that took
// its place.

#include "app/view_sink.h"

#include "app/view/edit_switch.h"
#include "app/view/output_view.h"
#include "platform/codepage.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace tresvane::app {

ViewSink::ViewSink(OutputView &view)
    : m_view(view)
{ }

std::uint64_t ViewSink::Length() const
{
    if (!m_editor) {
        const text::LineStore &store = m_view.Store();
        return store.ByteCount() + store.LineCount();
    }
    return static_cast<std::uint64_t>(m_editorLength) + m_pending.Size();
}

void ViewSink::Append(platform::NarrowView line)
{
    if (!m_editor) {
        m_view.Store().Append(line);
        return;
    }
    m_pending.Append(line);
    m_pending.PushBack('\n');
}

void ViewSink::Flush()
{
    if (!m_editor) {
        m_view.LinesAppended();
        return;
    }
    if (m_pending.Empty())
        return;
    QScrollBar *bar = m_editor->verticalScrollBar();
    const bool followEnd = bar->value() == bar->maximum();
    QTextDocument *document = m_editor->document();
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);

    // A line the user typed at the end keeps its own line. The text buffer keeps its room from
    // flush to flush.
    const qsizetype lead = cursor.atBlockStart() ? 0 : 1;
    m_flushText.resize(lead + static_cast<qsizetype>(m_pending.Size()));
    char16_t *units = reinterpret_cast<char16_t *>(m_flushText.data());
    if (lead)
        units[0] = u'\n';
    m_flushText.resize(lead
                       + static_cast<qsizetype>(platform::AnsiToUtf16(m_pending, units + lead)));
    m_pending.Clear();

    // The walk's lines are the listing, not an edit of it: the document stays as modified as the
    // user left it.
    const bool modified = document->isModified();
    cursor.insertText(m_flushText);
    document->setModified(modified);
    if (followEnd)
        bar->setValue(bar->maximum());
    m_editorLength = document->characterCount() - 1;
}

void ViewSink::Clear()
{
    // The listing goes back to the store, also after the user edited the last one.
    if (m_editor) {
        SwitchToView(m_view, m_editor);
        m_editor = nullptr;
    }
    m_view.Clear();
    m_pending.Clear();
    m_editorLength = 0;
}

QPlainTextEdit &ViewSink::SwitchToEditor()
{
    m_editor = app::SwitchToEditor(m_view);
    m_editorLength = m_editor->document()->characterCount() - 1;
    return *m_editor;
}

} // namespace tresvane::app
