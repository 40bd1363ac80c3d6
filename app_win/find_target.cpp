// The texts that find and go to line work on, on Windows: the view's lines and the editor's
// text, each stepped, counted and told through the view control's find.

#include "app_win/find.h"
#include "app_win/output_view.h"
#include "app_win/rich_editor.h"
#include "text/find_steps.h"
#include "text/viewport.h"

#include <algorithm>
#include <vector>

namespace tresvane::winapp {
namespace {

// --- the view's lines

class ViewTarget final : public FindTarget
{
public:
    explicit ViewTarget(OutputView &view)
        : m_view(view)
    { }

    HWND Window() const override { return m_view.Handle(); }

    std::optional<bool> Find(const text::SearchPattern &pattern, bool forward) override
    {
        const auto found
                = text::FindFrom(m_view.Text(), pattern, m_view.CurrentSelection(), forward);
        if (!found)
            return std::nullopt;
        m_view.ShowMatch(found->match);
        return found->wrapped;
    }

    std::wstring SelectedLineText() const override
    {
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
        return m_count.SelectedNumber(m_view.Text(), m_view.CurrentSelection());
    }

    std::size_t LineCount() const override { return m_view.Text().FileLineCount(); }

    void GoToLine(std::size_t line) override { m_view.ShowLine(line); }

private:
    OutputView &m_view;
    text::StoreMatchCount m_count;
};

// --- the editor's text, its lines found by their breaks

// The editor's text with the start of each line.
struct EditorLines
{
    explicit EditorLines(std::u16string whole)
        : text(std::move(whole))
    {
        for (std::size_t at = text.find(u'\r'); at != std::u16string::npos;
             at = text.find(u'\r', at + 1))
            starts.push_back(at + 1);
    }

    std::u16string_view Line(std::size_t line) const
    {
        const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
        return std::u16string_view(text).substr(starts[line], end - starts[line]);
    }
    // The line and offset of the character `at`.
    text::TextPosition PositionOf(std::size_t at) const
    {
        const auto line = static_cast<std::size_t>(
                std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
        return {line, at - starts[line]};
    }

    std::u16string text;
    std::vector<std::size_t> starts {0};
};

class EditorTarget final : public FindTarget
{
public:
    explicit EditorTarget(RichEditor &editor)
        : m_editor(editor)
    { }

    HWND Window() const override { return m_editor.Handle(); }

    std::optional<bool> Find(const text::SearchPattern &pattern, bool forward) override
    {
        if (pattern.FindsNothing())
            return std::nullopt;
        const EditorLines lines(m_editor.Text());
        const auto [selectionStart, selectionEnd] = m_editor.GetSelection();
        const auto at = static_cast<std::size_t>(
                std::max<std::int64_t>(0, forward ? selectionEnd : selectionStart));
        const auto found = text::FindInLines(
                lines.starts.size(),
                [&](std::size_t line) { return pattern.MatchesIn(lines.Line(line)); },
                lines.PositionOf(std::min(at, lines.text.size())), forward);
        if (!found)
            return std::nullopt;
        const text::TextMatch &match = found->match;
        BringNear(match.line, lines.starts.size());
        const auto first = static_cast<std::int64_t>(lines.starts[match.line] + match.first);
        const auto end = static_cast<std::int64_t>(lines.starts[match.line] + match.last);
        m_editor.Select(end, first);
        m_editor.Select(first, end);
        return found->wrapped;
    }

    std::wstring SelectedLineText() const override
    {
        const auto [first, last] = m_editor.GetSelection();
        if (first >= last)
            return {};
        const std::u16string text = m_editor.Text();
        const std::u16string_view selected = std::u16string_view(text).substr(
                static_cast<std::size_t>(first), static_cast<std::size_t>(last - first));
        if (selected.find(u'\r') != std::u16string_view::npos)
            return {};
        return {selected.begin(), selected.end()};
    }

    // The rich edit control keeps no marks apart from its text's own formatting, which its undo
    // would take in: the editor marks the match it selects only.
    void Highlight(const text::SearchPattern &) override { }

    void RestartCount(const text::SearchPattern &pattern) override
    {
        m_pattern = pattern;
        Snapshot();
    }

    bool CountSome(Clock::time_point until) override
    {
        if (m_editor.Length() != m_length)
            Snapshot(); // changed since: counted again
        for (; m_next < m_lines->starts.size(); ++m_next) {
            m_before.push_back(m_count);
            m_count += m_pattern.MatchesIn(m_lines->Line(m_next)).size();
            if (m_next % 64 == 63 && Clock::now() >= until) {
                ++m_next;
                return CountDone();
            }
        }
        return true;
    }

    bool CountDone() const override
    {
        return m_lines && m_next >= m_lines->starts.size() && m_editor.Length() == m_length;
    }
    std::uint64_t Count() const override { return m_count; }

    std::optional<std::uint64_t> SelectedMatchNumber() const override
    {
        if (!m_lines || m_pattern.FindsNothing() || m_editor.Length() != m_length)
            return std::nullopt;
        const auto [anchor, cursor] = m_editor.GetSelection();
        if (anchor >= cursor)
            return std::nullopt;
        const text::TextPosition start = m_lines->PositionOf(static_cast<std::size_t>(anchor));
        const text::TextPosition end = m_lines->PositionOf(static_cast<std::size_t>(cursor));
        if (start.line != end.line || start.line >= m_next)
            return std::nullopt;
        const auto matches = m_pattern.MatchesIn(m_lines->Line(start.line));
        std::uint64_t before = m_before[start.line];
        for (const auto &match : matches) {
            if (match == std::pair {start.offset, end.offset})
                return before + 1;
            ++before;
        }
        return std::nullopt;
    }

    std::size_t LineCount() const override { return m_editor.LineCount(); }

    void GoToLine(std::size_t line) override
    {
        BringNear(line, m_editor.LineCount());
        const std::int64_t start = m_editor.LineStart(line);
        m_editor.Select(start, start);
    }

private:
    // Brings the lines around `line` of `lines` into sight, where there are any, as the view
    // shows a place with rows of context.
    void BringNear(std::size_t line, std::size_t lines)
    {
        const auto context = static_cast<std::size_t>(text::Viewport::kContextRows);
        for (const std::size_t around :
             {std::min(lines - 1, line + context), line > context ? line - context : 0}) {
            const std::int64_t start = m_editor.LineStart(around);
            m_editor.Select(start, start);
        }
    }

    void Snapshot()
    {
        m_length = m_editor.Length();
        m_lines.emplace(m_editor.Text());
        m_next = 0;
        m_count = 0;
        m_before.clear();
    }

    RichEditor &m_editor;
    text::SearchPattern m_pattern;
    // The text counted, as it was when the count began (its length tells a change), the lines
    // before m_next counted, and the matches before each of them.
    std::uint64_t m_length = 0;
    std::optional<EditorLines> m_lines;
    std::size_t m_next = 0;
    std::uint64_t m_count = 0;
    std::vector<std::uint64_t> m_before;
};

} // namespace

std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view, RichEditor *editor)
{
    if (editor)
        return std::make_unique<EditorTarget>(*editor);
    return std::make_unique<ViewTarget>(view);
}

} // namespace tresvane::winapp
