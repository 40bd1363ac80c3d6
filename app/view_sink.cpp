// Where a walk's lines go in the window: the output view's line store, then its text.

#include "app/view_sink.h"

#include "app/view/output_view.h"

namespace tresvane::app {

ViewSink::ViewSink(OutputView &view)
    : m_view(view)
{ }

std::uint64_t ViewSink::Length() const
{
    return m_view.Text().LengthOnceCaught();
}

void ViewSink::Append(platform::NarrowView line)
{
    m_view.Store().Append(line);
}

void ViewSink::Flush()
{
    m_view.LinesAppended();
}

void ViewSink::Clear()
{
    m_view.Clear();
}

} // namespace tresvane::app
