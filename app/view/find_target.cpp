// What find works on: the output view's text as shown.

#include "app/view/find_target.h"

#include "app/view/output_view.h"
#include "text/find_steps.h"

namespace tresvane::app {
namespace {

// --- the view's lines

class ViewTarget final : public FindTarget
{
public:
    explicit ViewTarget(OutputView &view)
        : m_view(view)
    {
        // Signals are passed straight on, so users of the target need not know the view.
        connect(&view, &OutputView::TextChanged, this, &FindTarget::TextChanged);
        connect(&view, &OutputView::SelectionChanged, this, &FindTarget::SelectionChanged);
        // The count follows each change, so that it never tells the matches of a text gone.
        connect(&view, &OutputView::LinesChanged, this,
                [this](const text::LineChange &change) { m_count.Changed(m_view.Text(), change); });
    }

    QWidget *Widget() const override { return &m_view; }

    std::optional<Found> Find(const text::SearchPattern &pattern, bool forward) override
    {
        const auto found
                = text::FindFrom(m_view.Text(), pattern, m_view.CurrentSelection(), forward);
        // Without a match the view is left alone: selection and scroll position stay, and no
        // SelectionChanged goes out.
        if (!found)
            return std::nullopt;
        // This emits SelectionChanged before Find returns, so slots run before the caller knows
        // whether the search wrapped.
        m_view.ShowMatch(found->match);
        return Found {found->wrapped};
    }

    void Highlight(const text::SearchPattern &pattern) override
    {
        m_view.SetFoundHighlight(pattern);
    }

    // No text is passed here: the matches are looked for in the CountSome calls that follow.
    void RestartCount(const text::SearchPattern &pattern) override { m_count.Restart(pattern); }
    bool CountSome(Clock::time_point until) override
    {
        return m_count.CountSome(m_view.Text(), until);
    }
    bool CountDone() const override { return m_count.Done(m_view.Text()); }
    std::uint64_t Count() const override { return m_count.Count(); }
    std::optional<std::uint64_t> SelectedMatchNumber() const override
    {
        return m_count.SelectedNumber(m_view.Text(), m_view.CurrentSelection());
    }

    QString SelectedLineText() const override
    {
        // The check comes first, so a selection over many lines is not put together as a string
        // only to be refused.
        return text::WithinALine(m_view.CurrentSelection()) ? m_view.SelectedText() : QString();
    }

private:
    // Held by reference: the view must outlive the target.
    OutputView &m_view;
    text::StoreMatchCount m_count;
};

} // namespace

std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view)
{
    return std::make_unique<ViewTarget>(view);
}

} // namespace tresvane::app
