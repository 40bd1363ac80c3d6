// Find on Windows: the system's Find dialog, find next and previous, and the count of matches
// under the dialog's controls.

#include "app_win/find.h"

#include "app_win/error_report.h"
#include "text/find_steps.h"

#include <algorithm>
#include <dlgs.h>
#include <stdexcept>

namespace tresvane::winapp {
namespace {

// The room of the dialog's text.
constexpr std::size_t kFindWhatRoom = 1024;

} // namespace

std::wstring NotFoundMessage(const text::SearchPattern &pattern)
{
    const std::u16string text = text::NotFoundText(pattern);
    return {text.begin(), text.end()};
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

void Finder::ShownTextChanged()
{
    if (m_current) {
        m_current->Highlight({});
        m_current.reset();
    }
    if (m_dialog && m_counted) {
        Target();
        UpdateStatus();
    }
}

void Finder::TextChanged(const text::LineChange &change)
{
    if (!m_current)
        return;
    m_current->TextChanged(change);
    if (!m_status)
        return;
    UpdateStatus();
    // The changed lines are counted at the pace of a count, not of an idle look.
    if (m_counted) {
        ::SetTimer(m_status, reinterpret_cast<UINT_PTR>(this), kCountPeriodMs,
                   &Finder::OnCountTimer);
    }
}

FindTarget &Finder::Target()
{
    if (!m_current) {
        m_current = m_target();
        if (m_counted) {
            m_current->RestartCount(*m_counted);
            if (m_dialog)
                m_current->Highlight(*m_counted);
        }
    }
    return *m_current;
}

text::SearchPattern Finder::Pattern() const
{
    return text::SearchPattern(
            std::u16string_view(reinterpret_cast<const char16_t *>(m_findWhat.data()),
                                m_findWhat.size()),
            m_caseSensitive);
}

void Finder::Open()
{
    std::wstring selected = Target().SelectedLineText();
    if (!text::Offered(std::u16string_view(reinterpret_cast<const char16_t *>(selected.data()),
                                           selected.size())))
        selected.clear();
    if (m_dialog) {
        if (!selected.empty())
            ::SetDlgItemTextW(m_dialog, edt1, selected.c_str());
        ::SetActiveWindow(m_dialog);
        ::SetFocus(::GetDlgItem(m_dialog, edt1));
        ::SendDlgItemMessageW(m_dialog, edt1, EM_SETSEL, 0, -1);
        return;
    }
    m_buffer.assign(kFindWhatRoom, L'\0');
    std::copy_n(selected.empty() ? m_findWhat.c_str() : selected.c_str(),
                std::min(kFindWhatRoom - 1, selected.empty() ? m_findWhat.size() : selected.size()),
                m_buffer.begin());
    m_request = {};
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = m_owner;
    m_request.Flags = FR_DOWN | FR_HIDEWHOLEWORD | (m_caseSensitive ? FR_MATCHCASE : 0);
    m_request.lpstrFindWhat = m_buffer.data();
    m_request.wFindWhatLen = static_cast<WORD>(m_buffer.size() * sizeof(wchar_t));
    m_dialog = ::FindTextW(&m_request);
    if (!m_dialog)
        throw std::runtime_error("The find dialog cannot be opened");
    wchar_t title[128] = {};
    ::GetWindowTextW(m_dialog, title, static_cast<int>(std::size(title)));
    m_title = title;
    AddStatus();
    if (m_counted) {
        Target().Highlight(*m_counted);
        UpdateStatus();
    }
}

void Finder::AddStatus()
{
    // A row under the dialog's controls, as wide as they are, in the dialog's font.
    RECT window {};
    ::GetWindowRect(m_dialog, &window);
    RECT client {};
    ::GetClientRect(m_dialog, &client);
    RECT margins {7, 4, 7, 10}; // dialog units: the side margin, the gap and the row's height
    ::MapDialogRect(m_dialog, &margins);
    const int height = margins.bottom + margins.top;
    ::SetWindowPos(m_dialog, nullptr, 0, 0, window.right - window.left,
                   window.bottom - window.top + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_status = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                 margins.left, client.bottom, client.right - 2 * margins.left,
                                 margins.bottom, m_dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)),
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!m_status)
        return;
    ::SendMessageW(m_status, WM_SETFONT,
                   static_cast<WPARAM>(::SendMessageW(m_dialog, WM_GETFONT, 0, 0)), FALSE);
    // The timer's id is the finder; the timer goes with the status window.
    ::SetTimer(m_status, reinterpret_cast<UINT_PTR>(this), kCountPeriodMs, &Finder::OnCountTimer);
}

void CALLBACK Finder::OnCountTimer(HWND window, UINT, UINT_PTR id, DWORD)
{
    // The system calls the timer's procedure: nothing may leave it. A count that failed is
    // reported once and stops, instead of failing again at every tick.
    bool counted = false;
    Guarded([id, &counted] {
        reinterpret_cast<Finder *>(id)->CountSome();
        counted = true;
    });
    if (!counted)
        ::KillTimer(window, id);
}

void Finder::CountSome()
{
    // Lines a walk adds are counted on; a changed selection is told.
    if (!m_counted)
        return;
    FindTarget &target = Target();
    if (!target.CountDone())
        target.CountSome(FindTarget::Clock::now() + kCountSlice);
    UpdateStatus();
    // Once all is counted, the timer only looks for new lines and a moved selection.
    if (m_status) {
        ::SetTimer(m_status, reinterpret_cast<UINT_PTR>(this),
                   target.CountDone() ? kIdlePeriodMs : kCountPeriodMs, &Finder::OnCountTimer);
    }
}

void Finder::UpdateStatus()
{
    if (!m_status)
        return;
    text::FindStatus status;
    if (m_counted) {
        FindTarget &target = Target();
        status = text::TellFind(!m_findWhat.empty(), *m_counted, m_notFound, target.CountDone(),
                                target.Count(), target.SelectedMatchNumber(), m_wrappedForward);
    }
    // The dialog's title tells of going round the end.
    const std::u16string shown = text::FindStatusText(status, false);
    const std::wstring wide(shown.begin(), shown.end());
    if (wide != StatusText())
        ::SetWindowTextW(m_status, wide.c_str());
}

std::wstring Finder::StatusText() const
{
    if (!m_status)
        return {};
    wchar_t text[128] = {};
    ::GetWindowTextW(m_status, text, static_cast<int>(std::size(text)));
    return text;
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
        m_dialog = nullptr;
        m_status = nullptr; // gone with the dialog, and its timer with it
        if (m_current)
            m_current->Highlight({});
        return;
    }
    if (!(request->Flags & FR_FINDNEXT))
        return;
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
    const text::SearchPattern pattern = Pattern();
    FindTarget &target = Target();
    if (!m_counted || m_counted->Bytes() != pattern.Bytes()
        || m_counted->CaseSensitive() != pattern.CaseSensitive()
        || m_counted->Lacking() != pattern.Lacking()) {
        m_counted = pattern;
        target.RestartCount(pattern);
        if (m_dialog)
            target.Highlight(pattern);
    }
    const std::optional<bool> wrapped = target.Find(pattern, forward);
    m_notFound = !wrapped;
    m_wrappedForward.reset();
    if (wrapped && *wrapped)
        m_wrappedForward = forward;
    // The dialog's title tells when the find went round the end of the text.
    if (m_dialog) {
        std::wstring title = m_title;
        if (wrapped && *wrapped) {
            const std::u16string note = text::WrapNote(forward);
            title += L"（" + std::wstring(note.begin(), note.end()) + L"）";
        }
        ::SetWindowTextW(m_dialog, title.c_str());
    }
    if (!target.CountDone())
        target.CountSome(FindTarget::Clock::now() + kCountSlice);
    UpdateStatus();
    if (!wrapped)
        CurrentDialogs().inform(m_dialog ? m_dialog : m_owner, NotFoundMessage(pattern));
}

} // namespace tresvane::winapp
