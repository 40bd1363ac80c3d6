// The output view for UI Automation: the document element with the text pattern (its ranges in
// view_text_range.cpp), and the events told while a client listens.

#include "app_win/view_automation.h"

#include "app_win/automation_api.h"
#include "app_win/view_provider.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tresvane::winapp {

using uia::ITextRangeProvider;

namespace {

// A SAFEARRAY of the ranges, which it holds references to; the ranges' own references are
// released.
SAFEARRAY *RangeArray(const std::vector<ITextRangeProvider *> &ranges)
{
    SAFEARRAY *array = ::SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ranges.size()));
    LONG at = 0;
    for (ITextRangeProvider *range : ranges) {
        if (array)
            ::SafeArrayPutElement(array, &at, static_cast<IUnknown *>(range));
        range->Release();
        ++at;
    }
    return array;
}

} // namespace

HRESULT ViewProvider::GetSelection(SAFEARRAY **result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!m_view)
        return uia::kElementNotAvailable;
    // An empty selection is the caret's place.
    const text::Selection &selection = m_view->CurrentSelection();
    *result = RangeArray({NewRange(OffsetOf(selection.Start()), OffsetOf(selection.End()))});
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT ViewProvider::GetVisibleRanges(SAFEARRAY **result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!m_view)
        return uia::kElementNotAvailable;
    OutputView &view = *m_view;
    const std::uint64_t rows = view.RowCount();
    // A view without rows answers with one empty range at the start of the text.
    std::uint64_t start = 0, end = 0;
    if (rows > 0) {
        // The rows on screen, the one cut by the bottom edge too.
        const std::uint64_t top = std::min(view.TopRow(), rows - 1);
        // One row more than a full page is taken in, held to the last row: top 10 with a page of
        // 20 in 25 rows gives bottom 24.
        const std::uint64_t bottom = std::min(top + view.PageRows(), rows - 1);
        const text::RowBounds first = view.Layout().SpanOfRow(top);
        const text::RowBounds last = view.Layout().SpanOfRow(bottom);
        // Taken from the start of the first row to the end of the last, so one range covers the
        // screen, including text beyond the window's sides.
        start = OffsetOf({first.line, first.first});
        end = OffsetOf({last.line, last.last});
    }
    *result = RangeArray({NewRange(start, end)});
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT ViewProvider::RangeFromPoint(uia::Point point, ITextRangeProvider **result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!m_view)
        return uia::kElementNotAvailable;
    // UI Automation gives screen coordinates as doubles. They are rounded to whole pixels, then
    // made relative to the window, as PositionAt expects.
    POINT at {static_cast<LONG>(std::lround(point.x)), static_cast<LONG>(std::lround(point.y))};
    ::ScreenToClient(m_window, &at);
    const std::uint64_t offset = OffsetOf(m_view->PositionAt(at.x, at.y));
    *result = NewRange(offset, offset);
    return S_OK;
}

HRESULT ViewProvider::get_DocumentRange(ITextRangeProvider **result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!m_view)
        return uia::kElementNotAvailable;
    *result = NewRange(0, Count());
    return S_OK;
}

// --- the view's side

ViewAutomation::ViewAutomation(OutputView &view)
    : m_window(view.Handle())
    , m_provider(new ViewProvider(view))
{ }

ViewAutomation::~ViewAutomation()
{
    // The view is cut off before the reference is given up: a client may still hold the provider,
    // which would otherwise keep a pointer to a view that is gone.
    Disconnect();
    m_provider->Release();
}

LRESULT ViewAutomation::Answer(WPARAM wParam, LPARAM lParam)
{
    const uia::Core &core = uia::CoreApi();
    // Without the system's function, or once the view is gone, the message gets the window's
    // default answer.
    if (!core.returnRawElementProvider || !m_provider->View())
        return ::DefWindowProcW(m_window, WM_GETOBJECT, wParam, lParam);
    return core.returnRawElementProvider(m_window, wParam, lParam, m_provider);
}

IRawElementProviderSimple *ViewAutomation::Provider()
{
    // The caller gets a reference of its own and has to release it.
    m_provider->AddRef();
    return m_provider;
}

// Only raises the event; the index takes in the new lines when a client next asks.
void ViewAutomation::LinesShown()
{
    m_provider->Raise(uia::kTextChangedEvent);
}

void ViewAutomation::Cleared()
{
    // The index is dropped before the events go out, since a client may answer an event with
    // questions about the text and must not get the old offsets.
    m_provider->ForgetText();
    m_provider->Raise(uia::kTextChangedEvent);
    m_provider->SelectionMoved();
}

void ViewAutomation::TextChanged(const text::LineChange &change)
{
    m_provider->TextChanged(change);
}

void ViewAutomation::TextEdited()
{
    m_provider->Raise(uia::kTextChangedEvent);
    m_provider->SelectionMoved();
}

void ViewAutomation::SelectionChanged()
{
    m_provider->SelectionMoved();
}

void ViewAutomation::Disconnect()
{
    // A second call does nothing; the destructor calls this again after the view may already have
    // done so.
    if (!m_provider->View())
        return;
    // First of all, so that a question arriving during the calls below finds no view and fails.
    m_provider->Disconnect();
    // Clients let go of the element, as the system asks of a window that goes.
    const uia::Core &core = uia::CoreApi();
    // Zeros and a null provider tell UI Automation to let go of what it keeps for this window,
    // which works only while the window exists.
    if (core.returnRawElementProvider && ::IsWindow(m_window))
        core.returnRawElementProvider(m_window, 0, 0, nullptr);
    if (core.disconnectProvider)
        core.disconnectProvider(m_provider);
}

void ViewAutomation::SetEventSink(EventSink sink)
{
    // With an empty sink, events go to the system again.
    m_provider->SetEventSink(std::move(sink));
}

} // namespace tresvane::winapp
