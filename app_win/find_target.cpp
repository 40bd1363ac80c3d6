// The text that find works on, on Windows: the view's text as shown, stepped,
// counted and told through the view control's find.

#include "app_win/find.h"
#include "app_win/output_view.h"
#include "text/find_steps.h"

namespace tresvane::winapp {
namespace {

// --- the view's lines

class ViewTarget final : public FindTarget
{
public:
    // The view is held by reference and not owned, so it must outlive the target.
    explicit ViewTarget(OutputView &view)
        : m_view(view)
    { }

    HWND Window() const override { return m_view.Handle(); }

    std::optional<bool> Find(const text::SearchPattern &pattern, bool forward) override
    {
        // The search starts from the view's selection, and showing the match moves that selection,
        // so a repeated find steps on from there. When nothing matches, the view is left as it
        // was.
        const auto found
                = text::FindFrom(m_view.Text(), pattern, m_view.CurrentSelection(), forward);
        if (!found)
            return std::nullopt;
        m_view.ShowMatch(found->match);
        return found->wrapped;
    }

    std::wstring SelectedLineText() const override
    {
        // A selection across lines gives an empty string, and Finder::Open then offers the text
        // last looked for instead.
        return text::WithinALine(m_view.CurrentSelection()) ? m_view.SelectedText()
                                                            : std::wstring();
    }

    void Highlight(const text::SearchPattern &pattern) override
    {
        m_view.SetFoundHighlight(pattern);
    }

    void RestartCount(const text::SearchPattern &pattern) override { m_count.Restart(pattern); }
    bool CountSome(Clock::time_point until) override
    {
        return m_count.CountSome(m_view.Text(), until);
    }
    bool CountDone() const override { return m_count.Done(m_view.Text()); }
    std::uint64_t Count() const override { return m_count.Count(); }
    std::optional<std::uint64_t> SelectedMatchNumber() const override
    {
        // The selection is read anew at each call, so the number follows a selection moved between
        // two ticks of the finder's timer.
        return m_count.SelectedNumber(m_view.Text(), m_view.CurrentSelection());
    }
    void TextChanged(const text::LineChange &change) override
    {
        m_count.Changed(m_view.Text(), change);
    }

private:
    OutputView &m_view;
    // Starts fresh with each target, which is why Finder::Target calls RestartCount on a new one
    // when a pattern is already in use.
    text::StoreMatchCount m_count;
};

} // namespace

std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view)
{
    return std::make_unique<ViewTarget>(view);
}

} // namespace tresvane::winapp
