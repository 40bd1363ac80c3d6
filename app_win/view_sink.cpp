// Where a walk's lines go on Windows: the output view's store, shown through its text.

#include "app_win/view_sink.h"

#include "app_win/output_view.h"

namespace tresvane::winapp {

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

} // namespace tresvane::winapp
