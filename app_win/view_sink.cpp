#include "app_win/view_sink.h"

#include "app_win/output_view.h"

namespace tresvane::winapp {

std::uint64_t ViewSink::Length() const
{
    const text::LineStore &store = m_view.Store();
    return store.ByteCount() + store.LineCount();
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
