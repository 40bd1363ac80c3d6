/*
 * Finds text and goes to lines in the output view or the editor, and runs the modeless Find
 * dialog. Finder asks its source for a new target on each operation, so a switch between view and
 * editor takes effect at the next find. The dialog's requests reach OnMessage, which stores the
 * text and the case choice and calls Find; FindNext repeats with the stored values. Find lets the
 * target select a match and reports through the dialog's title or a message box. The owner must
 * pass the registered message to OnMessage and offer its messages to DialogMessage.
 */
#include "app_win/find.h"

#include "app_win/error_report.h"
#include "app_win/output_view.h"
#include "app_win/rich_editor.h"

#include <algorithm>
#include <dlgs.h>
#include <stdexcept>
#include <vector>

namespace tresvane::winapp {
namespace {

using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;

// The room of the dialog's text, and the longest selection taken as the text to look for.
constexpr std::size_t kFindWhatRoom = 1024;
// Stays below kFindWhatRoom - 1, so a selection that is taken always fits whole with its
// terminator.
constexpr std::size_t kLongestTakenSelection = 1000;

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
        const text::Selection selection = m_view.CurrentSelection();
        // Starting at the selection's far end in the direction of the search makes a repeated find
        // step past the match it selected last.
        const auto found = forward ? text::FindNext(m_view.Store(), pattern, selection.End())
                                   : text::FindPrevious(m_view.Store(), pattern, selection.Start());
        if (!found)
            return std::nullopt;
        const text::TextMatch &match = found->match;
        const text::TextPosition first {match.line, match.first};
        const text::TextPosition last {match.line, match.last};
        // Both ends are brought into sight.
        m_view.SetSelection({last, first});
        m_view.SetSelection({first, last});
        return found->wrapped;
    }

    std::wstring SelectedLineText() const override
    {
        const text::Selection &selection = m_view.CurrentSelection();
        return selection.Start().line == selection.End().line ? m_view.SelectedText()
                                                              : std::wstring();
    }

    std::size_t LineCount() const override { return m_view.Store().LineCount(); }

    void GoToLine(std::size_t line) override { m_view.SetSelection({{line, 0}, {line, 0}}); }

private:
    OutputView &m_view;
};

// --- the editor's text, its lines found by their breaks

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
        // The offsets into this text are used as selection offsets in the editor, so both must
        // count the same way, with a line break as the single unit \r.
        const std::u16string text = m_editor.Text();
        // The start of each line.
        std::vector<std::size_t> starts {0};
        // "ab\rcd" gives the starts 0 and 3. An empty text still has one line, starting at 0.
        for (std::size_t at = text.find(u'\r'); at != std::u16string::npos;
             at = text.find(u'\r', at + 1))
            starts.push_back(at + 1);
        const auto lineText = [&](std::size_t line) {
            // A line ends just before its break, one unit ahead of the next start; the last line
            // runs to the end of the text.
            const std::size_t end = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
            return std::u16string_view(text).substr(starts[line], end - starts[line]);
        };
        const auto matchesIn = [&](std::size_t line) { return pattern.MatchesIn(lineText(line)); };
        const auto select
                = [&](std::size_t line, std::pair<std::size_t, std::size_t> match, bool wrapped) {
                      const auto first = static_cast<std::int64_t>(starts[line] + match.first);
                      const auto last = static_cast<std::int64_t>(starts[line] + match.second);
                      m_editor.Select(last, first);
                      m_editor.Select(first, last);
                      return std::optional<bool>(wrapped);
                  };

        const auto [selectionStart, selectionEnd] = m_editor.GetSelection();
        const auto at = static_cast<std::size_t>(
                std::max<std::int64_t>(0, forward ? selectionEnd : selectionStart));
        const std::size_t here = static_cast<std::size_t>(
                std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1);
        const std::size_t offset = at - starts[here];
        if (forward) {
            for (std::size_t line = here; line < starts.size(); ++line) {
                for (const auto &match : matchesIn(line)) {
                    // Only the selection's own line is limited by the offset; in later lines the
                    // first match counts.
                    if (line != here || match.first >= offset)
                        return select(line, match, false);
                }
            }
            // The wrapped pass includes the selection's line again, because matches before the
            // offset were skipped there. A sole match that is already selected is thus found again
            // and reported as wrapped.
            for (std::size_t line = 0; line <= here; ++line) {
                const Ranges matches = matchesIn(line);
                if (!matches.empty())
                    return select(line, matches.front(), true);
            }
            return std::nullopt;
        }
        // Testing before the decrement runs the body from `here` down to 0 without an unsigned
        // index passing below zero inside it.
        for (std::size_t line = here + 1; line-- > 0;) {
            const Ranges matches = matchesIn(line);
            for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
                if (line != here || match->second <= offset)
                    return select(line, *match, false);
            }
        }
        for (std::size_t line = starts.size(); line-- > here;) {
            const Ranges matches = matchesIn(line);
            if (!matches.empty())
                return select(line, matches.back(), true);
        }
        return std::nullopt;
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

    std::size_t LineCount() const override { return m_editor.LineCount(); }

    void GoToLine(std::size_t line) override
    {
        const std::int64_t start = m_editor.LineStart(line);
        m_editor.Select(start, start);
    }

private:
    RichEditor &m_editor;
};

} // namespace

std::unique_ptr<FindTarget> MakeFindTarget(OutputView &view, RichEditor *editor)
{
    // The target only refers to the view or editor, so it must not outlive them.
    if (editor)
        return std::make_unique<EditorTarget>(*editor);
    return std::make_unique<ViewTarget>(view);
}

std::wstring NotFoundMessage(const text::SearchPattern &pattern)
{
    return pattern.Lacking() ? L"找不到（有 GBK 中没有的字符）" : L"找不到";
}

Finder::Finder(HWND owner, TargetSource target)
    : m_owner(owner)
    , m_target(std::move(target))
{ }

Finder::~Finder()
{
    // The dialog works on m_request and m_buffer, so it has to go before these members are
    // destroyed.
    if (m_dialog)
        ::DestroyWindow(m_dialog);
}

UINT Finder::Message()
{
    static const UINT kMessage = ::RegisterWindowMessageW(FINDMSGSTRINGW);
    return kMessage;
}

void Finder::Open()
{
    std::wstring selected = m_target()->SelectedLineText();
    // An overlong selection is dropped whole, not cut, and the dialog then keeps or gets the
    // earlier text.
    if (selected.size() > kLongestTakenSelection)
        selected.clear();
    if (m_dialog) {
        if (!selected.empty())
            ::SetDlgItemTextW(m_dialog, edt1, selected.c_str());
        ::SetActiveWindow(m_dialog);
        ::SetFocus(::GetDlgItem(m_dialog, edt1));
        ::SendDlgItemMessageW(m_dialog, edt1, EM_SETSEL, 0, -1);
        return;
    }
    // Reached only with no dialog open, since an open one holds a pointer to this buffer. Copying
    // at most 1023 characters leaves the last one as terminator.
    m_buffer.assign(kFindWhatRoom, L'\0');
    std::copy_n(selected.empty() ? m_findWhat.c_str() : selected.c_str(),
                std::min(kFindWhatRoom - 1, selected.empty() ? m_findWhat.size() : selected.size()),
                m_buffer.begin());
    m_request = {};
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = m_owner;
    m_request.Flags = FR_DOWN | FR_HIDEWHOLEWORD | (m_caseSensitive ? FR_MATCHCASE : 0);
    m_request.lpstrFindWhat = m_buffer.data();
    // The length is in bytes: 1024 characters make 2048, which fits a WORD.
    m_request.wFindWhatLen = static_cast<WORD>(m_buffer.size() * sizeof(wchar_t));
    m_dialog = ::FindTextW(&m_request);
    if (!m_dialog)
        throw std::runtime_error("The find dialog cannot be opened");
    wchar_t title[128] = {};
    ::GetWindowTextW(m_dialog, title, static_cast<int>(std::size(title)));
    // Kept without a note, so that Find can build each new title from it and notes do not pile up.
    m_title = title;
}

void Finder::FindNext(bool forward)
{
    if (m_findWhat.empty()) {
        Open();
        return;
    }
    Find(forward);
}

void Finder::OnMessage(LPARAM lParam)
{
    const auto *request = reinterpret_cast<const FINDREPLACEW *>(lParam);
    if (request->Flags & FR_DIALOGTERM) {
        // The dialog is closing. Clearing the handle keeps later calls off the dead window and
        // lets Open make a new dialog.
        m_dialog = nullptr;
        return;
    }
    if (!(request->Flags & FR_FINDNEXT))
        return;
    // A copy, because find next needs the text after the dialog has closed and Open refills the
    // buffer.
    m_findWhat = request->lpstrFindWhat;
    m_caseSensitive = (request->Flags & FR_MATCHCASE) != 0;
    Find((request->Flags & FR_DOWN) != 0);
}

bool Finder::DialogMessage(MSG &message)
{
    // After true the message is already handled and must not be translated or dispatched again.
    return m_dialog && ::IsDialogMessageW(m_dialog, &message);
}

void Finder::Find(bool forward)
{
    // The cast relies on wchar_t having 16 bits, as it has on Windows.
    const text::SearchPattern pattern(
            std::u16string_view(reinterpret_cast<const char16_t *>(m_findWhat.data()),
                                m_findWhat.size()),
            m_caseSensitive);
    const std::unique_ptr<FindTarget> target = m_target();
    const std::optional<bool> wrapped = target->Find(pattern, forward);
    // The dialog's title tells when the find went round the end of the text.
    if (m_dialog) {
        // Starting from the plain title removes the note of an earlier find that went round, even
        // when this one finds nothing.
        std::wstring title = m_title;
        if (wrapped && *wrapped)
            title += forward ? L"（已从头开始）" : L"（已从末尾开始）";
        ::SetWindowTextW(m_dialog, title.c_str());
    }
    if (!wrapped)
        CurrentDialogs().inform(m_dialog ? m_dialog : m_owner, NotFoundMessage(pattern));
}

} // namespace tresvane::winapp
