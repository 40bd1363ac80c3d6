// Where a walk's lines go on Windows: the output view's store, or the editor in the view's place
// once the user changed the text, and the switch between the two.

#include "app_win/view_sink.h"

#include "app_win/output_view.h"
#include "app_win/rich_editor.h"

namespace tresvane::winapp {

ViewSink::ViewSink(OutputView &view, std::function<void(HWND shown)> placeChanged)
    : m_view(view)
    , m_placeChanged(std::move(placeChanged))
{ }

ViewSink::~ViewSink() = default;

std::uint64_t ViewSink::Length() const
{
    if (!m_editor) {
        const text::LineStore &store = m_view.Store();
        return store.ByteCount() + store.LineCount();
    }
    return m_editorLength + m_pending.Size();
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
    m_editor->AppendLines(m_pending);
    m_pending.Clear();
    m_editorLength = m_editor->Length();
}

void ViewSink::Clear()
{
    // The listing goes back to the store, also after the user edited the last one.
    if (m_editor) {
        m_editor.reset();
        if (m_placeChanged)
            m_placeChanged(m_view.Handle());
    }
    m_view.Clear();
    m_pending.Clear();
    m_editorLength = 0;
}

RichEditor &ViewSink::SwitchToEditor()
{
    m_editor = std::make_unique<RichEditor>(m_view);
    m_editorLength = m_editor->Length();
    if (m_placeChanged)
        m_placeChanged(m_editor->Handle());
    return *m_editor;
}

} // namespace tresvane::winapp
