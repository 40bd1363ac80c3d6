// The view's text ranges for UI Automation: ranges over the view control's text units, their
// moves, comparisons, text, find, selection and rectangles on screen.

#include "app_win/view_provider.h"
#include "text/line_store.h"
#include "text/narrow_text.h"
#include "text/search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace tresvane::winapp {

using uia::Endpoint;
using uia::ITextRangeProvider;
using uia::TextUnit;

namespace {

// Asked for this, one of the view's ranges answers with itself, so that ranges can be compared.
constexpr GUID kOwnRangeId {
        0x9f1c3b52, 0x6d0e, 0x4a57, {0xb8, 0xe2, 0x1c, 0x4f, 0x7a, 0x9d, 0x0e, 0x63}};

// A run of the text, [start, end) in characters.
using Span = text::TextSpan;

// The view control's unit for a unit of UI Automation: a format (one look throughout) is a word,
// a paragraph a line, a page the whole text.
text::TextUnit UnitOf(TextUnit unit) noexcept
{
    switch (unit) {
    case TextUnit::Character:
        return text::TextUnit::Character;
    case TextUnit::Format:
    case TextUnit::Word:
        return text::TextUnit::Word;
    case TextUnit::Line:
    case TextUnit::Paragraph:
        return text::TextUnit::Line;
    case TextUnit::Page:
    case TextUnit::Document:
    default:
        return text::TextUnit::Document;
    }
}

BSTR ToBstr(std::u16string_view text)
{
    return ::SysAllocStringLen(reinterpret_cast<const wchar_t *>(text.data()),
                               static_cast<UINT>(text.size()));
}

} // namespace

// A range of the view's text, [start, end) in characters. Its ends are kept as offsets, which
// lines appended later do not move; a text cleared since holds them at its end.
class TextRange final : public ComObject<ITextRangeProvider>
{
public:
    TextRange(ViewProvider *owner, std::uint64_t start, std::uint64_t end)
        : m_owner(owner)
        , m_start(start)
        , m_end(end)
    {
        m_owner->AddRef();
    }

    // ITextRangeProvider
    HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider **result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (!Settle())
            return uia::kElementNotAvailable;
        *result = m_owner->NewRange(m_start, m_end);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider *range, BOOL *result) override
    {
        if (!result)
            return E_POINTER;
        *result = FALSE;
        TextRange *other = Own(range);
        if (!other)
            return E_INVALIDARG;
        if (!Settle() || !other->Settle())
            return uia::kElementNotAvailable;
        *result = m_start == other->m_start && m_end == other->m_end;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CompareEndpoints(Endpoint endpoint, ITextRangeProvider *targetRange,
                                               Endpoint targetEndpoint, int *result) override
    {
        if (!result)
            return E_POINTER;
        *result = 0;
        TextRange *other = Own(targetRange);
        if (!other)
            return E_INVALIDARG;
        if (!Settle() || !other->Settle())
            return uia::kElementNotAvailable;
        const std::uint64_t mine = At(endpoint);
        const std::uint64_t theirs = other->At(targetEndpoint);
        *result = mine < theirs ? -1 : mine > theirs ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) override
    {
        if (!Settle())
            return uia::kElementNotAvailable;
        const std::uint64_t count = m_owner->Count();
        // At the end of the text, the last unit.
        const std::uint64_t at = m_start == count && count > 0 ? count - 1 : m_start;
        const Span span = m_owner->UnitAt(at, unit);
        m_start = span.start;
        m_end = span.end;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                            ITextRangeProvider **result) override
    {
        (void)attribute;
        (void)value;
        (void)backward;
        if (!result)
            return E_POINTER;
        *result = nullptr; // the text has one look throughout: nothing stands out
        return Settle() ? S_OK : uia::kElementNotAvailable;
    }
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                       ITextRangeProvider **result) override;
    HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT *result) override
    {
        if (!result)
            return E_POINTER;
        ::VariantInit(result);
        if (!Settle())
            return uia::kElementNotAvailable;
        if (attribute == uia::kIsReadOnlyAttribute) {
            result->vt = VT_BOOL;
            result->boolVal = automation::Bool(true);
            return S_OK;
        }
        const uia::Core &core = uia::CoreApi();
        IUnknown *notSupported = nullptr;
        if (core.getReservedNotSupportedValue
            && SUCCEEDED(core.getReservedNotSupportedValue(&notSupported))) {
            result->vt = VT_UNKNOWN;
            result->punkVal = notSupported;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY **result) override;
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple **result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (!Settle())
            return uia::kElementNotAvailable;
        automation::Hand<IRawElementProviderSimple>(m_owner, result);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR *result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (maxLength < -1)
            return E_INVALIDARG;
        if (!Settle())
            return uia::kElementNotAvailable;
        const std::uint64_t limit
                = maxLength < 0 ? UINT64_MAX : static_cast<std::uint64_t>(maxLength);
        *result = ToBstr(m_owner->Text(m_start, m_end, limit));
        return *result ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int *result) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(Endpoint endpoint, TextUnit unit, int count,
                                                 int *result) override
    {
        if (!result)
            return E_POINTER;
        *result = 0;
        if (!Settle())
            return uia::kElementNotAvailable;
        std::uint64_t at = At(endpoint);
        *result = Step(at, unit, count);
        SetEndpoint(endpoint, at);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(Endpoint endpoint,
                                                  ITextRangeProvider *targetRange,
                                                  Endpoint targetEndpoint) override
    {
        TextRange *other = Own(targetRange);
        if (!other)
            return E_INVALIDARG;
        if (!Settle() || !other->Settle())
            return uia::kElementNotAvailable;
        SetEndpoint(endpoint, other->At(targetEndpoint));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        if (!Settle())
            return uia::kElementNotAvailable;
        m_owner->View()->SetSelection({m_owner->PositionOf(m_start), m_owner->PositionOf(m_end)});
        return S_OK;
    }
    // The view has one selection, which a range replaces but does not add to.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return uia::kInvalidOperation; }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return uia::kInvalidOperation; }
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override
    {
        if (!Settle())
            return uia::kElementNotAvailable;
        OutputView &view = *m_owner->View();
        const std::uint64_t row
                = view.Layout().RowOf(m_owner->PositionOf(alignToTop ? m_start : m_end));
        const std::uint64_t page = view.PageRows();
        view.ScrollToRow(alignToTop ? row : row + 1 > page ? row + 1 - page : 0);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY **result) override
    {
        if (!result)
            return E_POINTER;
        *result = ::SafeArrayCreateVector(VT_UNKNOWN, 0, 0); // the text has no children
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    std::uint64_t Start() const noexcept { return m_start; }
    std::uint64_t End() const noexcept { return m_end; }

private:
    ~TextRange() override { m_owner->Release(); }

    void *FindInterface(REFIID id) noexcept override
    {
        if (id == uia::kTextRangeProviderId || id == kOwnRangeId)
            return static_cast<ITextRangeProvider *>(this);
        return nullptr;
    }

    // The range as one of the view's own from the same view; null for another's.
    TextRange *Own(ITextRangeProvider *range) const
    {
        if (!range)
            return nullptr;
        void *own = nullptr;
        if (FAILED(range->QueryInterface(kOwnRangeId, &own)) || !own)
            return nullptr;
        auto *found = static_cast<TextRange *>(static_cast<ITextRangeProvider *>(own));
        found->Release(); // the caller holds it
        return found->m_owner == m_owner ? found : nullptr;
    }
    // Holds the ends within the text; false when the view is gone.
    bool Settle()
    {
        if (!m_owner->View())
            return false;
        const std::uint64_t count = m_owner->Count();
        m_end = std::min(m_end, count);
        m_start = std::min(m_start, m_end);
        return true;
    }
    std::uint64_t At(Endpoint endpoint) const noexcept
    {
        return endpoint == Endpoint::Start ? m_start : m_end;
    }
    // Moves one end; the other follows where the two would cross.
    void SetEndpoint(Endpoint endpoint, std::uint64_t at) noexcept
    {
        if (endpoint == Endpoint::Start) {
            m_start = at;
            m_end = std::max(m_end, at);
        } else {
            m_end = at;
            m_start = std::min(m_start, at);
        }
    }
    // Moves `at` over `count` boundaries of `unit` (back for a negative count), as far as the
    // text goes; the boundaries passed, negative going back.
    int Step(std::uint64_t &at, TextUnit unit, int count)
    {
        return text::StepOverUnits(m_owner->Index(), m_owner->View()->Text(), at, UnitOf(unit),
                                   count);
    }

    ViewProvider *m_owner;
    std::uint64_t m_start, m_end;
};

Span ViewProvider::UnitAt(std::uint64_t offset, TextUnit unit)
{
    return text::UnitAt(Index(), m_view->Text(), offset, UnitOf(unit));
}

std::u16string ViewProvider::Text(std::uint64_t start, std::uint64_t end, std::uint64_t limit)
{
    return text::TextBetween(Index(), m_view->Text(), start, end, limit);
}

ITextRangeProvider *ViewProvider::NewRange(std::uint64_t start, std::uint64_t end)
{
    return new TextRange(this, start, end);
}

HRESULT TextRange::Move(TextUnit unit, int count, int *result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    if (!Settle())
        return uia::kElementNotAvailable;
    if (count == 0)
        return S_OK;
    std::uint64_t at = m_start;
    if (m_start == m_end) {
        // A place moves by boundaries and stays a place.
        *result = Step(at, unit, count);
        m_start = m_end = at;
        return S_OK;
    }
    // A run moves from the start of its first unit by whole units and becomes one unit; it never
    // moves onto the end of the text, where no unit begins.
    const text::UnitsMoved moved
            = text::MoveByUnits(m_owner->Index(), m_owner->View()->Text(), at, UnitOf(unit), count);
    m_start = moved.span.start;
    m_end = moved.span.end;
    *result = moved.moved;
    return S_OK;
}

HRESULT TextRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider **result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!text)
        return E_INVALIDARG;
    if (!Settle())
        return uia::kElementNotAvailable;
    // As the view's find matches: Latin letters in either case where asked, a match within a
    // line.
    const text::SearchPattern pattern(
            std::u16string_view(reinterpret_cast<const char16_t *>(text), ::SysStringLen(text)),
            ignoreCase == FALSE);
    if (pattern.FindsNothing() || m_start == m_end)
        return S_OK;
    const text::EditLayer &store = m_owner->View()->Text();
    const std::optional<text::FoundMatch> found
            = backward ? text::FindPrevious(store, pattern, m_owner->PositionOf(m_end))
                       : text::FindNext(store, pattern, m_owner->PositionOf(m_start));
    if (!found || found->wrapped)
        return S_OK;
    const std::uint64_t first = m_owner->OffsetOf({found->match.line, found->match.first});
    const std::uint64_t last = m_owner->OffsetOf({found->match.line, found->match.last});
    if (first >= m_start && last <= m_end)
        *result = m_owner->NewRange(first, last);
    return S_OK;
}

HRESULT TextRange::GetBoundingRectangles(SAFEARRAY **result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!Settle())
        return uia::kElementNotAvailable;
    OutputView &view = *m_owner->View();
    text::RowLayout &layout = view.Layout();
    std::vector<double> boxes;
    const std::uint64_t rows = view.RowCount();
    if (rows > 0) {
        const text::TextPosition from = m_owner->PositionOf(m_start);
        const text::TextPosition to = m_owner->PositionOf(m_end);
        const std::uint64_t firstRow = layout.RowOf(from);
        const std::uint64_t lastRow = layout.RowOf(to);
        // Only the rows on screen, the one cut by the bottom edge too.
        const std::uint64_t top = view.TopRow();
        const std::uint64_t bottom = std::min(top + view.PageRows(), rows - 1);
        const double breakWidth = layout.Widths().Width(" ");
        for (std::uint64_t row = std::max(firstRow, top); row <= std::min(lastRow, bottom); ++row) {
            const text::RowBounds span = layout.SpanOfRow(row);
            const double left
                    = row == firstRow ? layout.XOf(span.line, span.first, from.offset) : 0;
            double right = 0;
            if (row == lastRow) {
                right = layout.XOf(span.line, span.first, to.offset);
            } else {
                right = layout.XOf(span.line, span.first, span.last);
                // The range goes on past the end of the line: its break is part of it.
                if (span.last == view.Text().Line(span.line).Bytes().size())
                    right += breakWidth;
            }
            if (right <= left && m_start != m_end)
                continue;
            POINT corner {OutputView::kMargin - view.HorizontalOffset() + static_cast<LONG>(left),
                          OutputView::kMargin + static_cast<LONG>(row - top) * view.RowHeight()};
            ::ClientToScreen(m_owner->Window(), &corner);
            boxes.insert(boxes.end(), {static_cast<double>(corner.x), static_cast<double>(corner.y),
                                       std::max(0.0, std::ceil(right - left)),
                                       static_cast<double>(view.RowHeight())});
        }
    }
    SAFEARRAY *array = ::SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(boxes.size()));
    if (!array)
        return E_OUTOFMEMORY;
    for (LONG i = 0; i < static_cast<LONG>(boxes.size()); ++i)
        ::SafeArrayPutElement(array, &i, &boxes[static_cast<std::size_t>(i)]);
    *result = array;
    return S_OK;
}

} // namespace tresvane::winapp
