// Where a walk's lines go in the window: the output view's line store, then its text.

#include "app/view_sink.h"

#include "app/view/output_view.h"

namespace tresvane::app {

ViewSink::ViewSink(OutputView &view)
    : m_view(view)
{ }

std::uint64_t ViewSink::Length() const
{
    return m_view.Text().Length() + m_pending;
}

void ViewSink::Append(platform::NarrowView line)
{
    m_view.Store().Append(line);
    m_pending += line.Size() + 1;
}

void ViewSink::Flush()
{
    m_view.LinesAppended();
    m_pending = 0;
}

void ViewSink::Clear()
{
    m_view.Clear();
    m_pending = 0;
}

} // namespace tresvane::app
