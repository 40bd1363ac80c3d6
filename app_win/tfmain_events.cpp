// The main window's events on Windows: its shortcuts and its controls' commands, the form's
// handlers (Start, Stop, Save, the settings, the view's edits), and the listing session's calls
// back to the window.

#include "app_win/choosers.h"
#include "app_win/error_report.h"
#include "app_win/find.h"
#include "app_win/go_to_line.h"
#include "app_win/maker_pane.h"
#include "app_win/output_view.h"
#include "app_win/save_front.h"
#include "app_win/tfmain.h"
#include "app_win/tfmain_parts.h"
#include "app_win/view_sink.h"
#include "session/messages.h"

#include <commctrl.h>
#include <optional>

namespace tresvane::winapp {
namespace {

// The mark that a mark edit holds; nothing for another control.
std::optional<session::MarkEdit> MarkOf(Control control)
{
    switch (control) {
    case Control::EditS:
        return session::MarkEdit::Vertical;
    case Control::EditG:
        return session::MarkEdit::Branch;
    case Control::EditH:
        return session::MarkEdit::Horizontal;
    case Control::EditSpace:
        return session::MarkEdit::Blank;
    default:
        return std::nullopt;
    }
}

} // namespace

using namespace form;

void TFMain::OnShortcut(int id)
{
    switch (id) {
    case kFindKey:
        Guarded([this] { m_finder->Open(); });
        return;
    case kFindNextKey:
    case kFindPreviousKey:
        Guarded([this, id] { m_finder->FindNext(id == kFindNextKey); });
        return;
    case kGoToLineKey:
        Guarded([this] { m_goToLine->Open(); });
        return;
    default:
        break;
    }
    // Each shortcut presses its button, so it does what the click does, and nothing where the
    // button could not be pressed (Start during a walk).
    Control button = Control::Button2;
    if (id == kStopKey) {
        if (!m_session->Walking())
            return;
        button = Control::Stop;
    } else if (id == kSaveKey) {
        button = Control::Button1;
    } else if (id != kStartKey) {
        return;
    }
    if (::IsWindowEnabled(Item(button)))
        ::SendMessageW(Item(button), BM_CLICK, 0, 0);
}

void TFMain::OnCommand(int id, int code, HWND from)
{
    if (id == IDOK && !from) {
        // Enter: opens the highlighted directory in the directory chooser.
        if (::GetFocus() == Item(Control::DirectoryListBox1)) {
            Guarded([this] {
                m_directories->OpenSelected();
                m_drives->ShowDriveOf(m_directories->Directory());
            });
        }
        return;
    }
    if (id < kFirstControlId || id >= kFirstControlId + static_cast<int>(Control::Count))
        return;
    const auto control = static_cast<Control>(id - kFirstControlId);
    switch (control) {
    case Control::Button2:
        if (code == BN_CLICKED)
            Guarded([this] { Button2Click(); });
        break;
    case Control::Stop:
        if (code == BN_CLICKED)
            Guarded([this] { stopClick(); });
        break;
    case Control::Button1:
        if (code == BN_CLICKED)
            Guarded([this] { Button1Click(); });
        break;
    case Control::CbSpace:
        if (code == BN_CLICKED)
            Guarded([this] { cbSpaceClick(); });
        break;
    case Control::DriveComboBox1:
        if (code == CBN_SELCHANGE)
            Guarded([this] { DriveComboBox1Change(); });
        break;
    case Control::DirectoryListBox1:
        if (code == LBN_DBLCLK) {
            Guarded([this] {
                m_directories->OpenSelected();
                m_drives->ShowDriveOf(m_directories->Directory());
            });
        }
        break;
    case Control::EFileType:
    case Control::EditS:
    case Control::EditG:
    case Control::EditH:
    case Control::EditSpace:
        if (code == EN_CHANGE) {
            Guarded([this, control] { TextChanged(control); });
        } else if (code == EN_KILLFOCUS) {
            // Only a move of the focus to another control of the window counts.
            const HWND focus = ::GetFocus();
            if (!focus || focus == from || !::IsChild(m_window, focus))
                break;
            if (control != Control::EFileType)
                Guarded([this, control] { MarkEditExit(control); });
        }
        break;
    default:
        break;
    }
}

std::wstring TFMain::Text(Control control) const
{
    const HWND handle = Item(control);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(handle)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TFMain::TextChanged(Control edit)
{
    const std::string text = platform::Utf8FromNative(Text(edit));
    if (edit == Control::EFileType) {
        m_settings.FileMaskChanged(text);
        return;
    }
    const std::optional<session::MarkEdit> mark = MarkOf(edit);
    if (!mark)
        return;
    m_settings.MarkChanged(*mark, text);
    // The mark edits are too narrow to read a mark of two characters: the tip shows the text.
    if (m_tips) {
        const std::wstring tip = Wide(session::MarkTip(session::MarkEditTip(*mark), text));
        TOOLINFOW info {};
        info.cbSize = sizeof info;
        info.hwnd = m_window;
        info.uId = reinterpret_cast<UINT_PTR>(Item(edit));
        info.lpszText = const_cast<wchar_t *>(tip.c_str());
        ::SendMessageW(m_tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void TFMain::FormCreate()
{
    m_settings.ResetLineMark();
    m_makerPane->Navigate(CurrentPaneServices().pageAddress);
}

void TFMain::WebBrowser1DocumentComplete()
{
    m_makerPane->CheckPageMarker();
}

void TFMain::cbSpaceClick()
{
    m_settings.RefreshLineMark(SpaceMode());
}

void TFMain::MarkEditExit(Control edit)
{
    const std::optional<session::MarkEdit> mark = MarkOf(edit);
    if (!mark)
        return;
    if (const auto text = session::TextOnExit(*mark, platform::Utf8FromNative(Text(edit))))
        ::SetWindowTextW(Item(edit), Wide(*text).c_str());
}

void TFMain::DriveComboBox1Change()
{
    m_directories->SetDrive(m_drives->ChosenDrive());
}

bool TFMain::SpaceMode()
{
    return ::SendMessageW(Item(Control::CbSpace), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TFMain::HideFiles()
{
    return ::SendMessageW(Item(Control::CbPath), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFMain::Button2Click()
{
    if (!SettleUnsavedEdits())
        return;
    const std::wstring directory = m_directories->Directory();
    m_saveFlow.Listed(platform::Utf8FromNative(directory));
    m_session->Start(directory);
}

void TFMain::stopClick()
{
    m_session->RequestStop();
}

void TFMain::Button1Click()
{
    SaveView();
}

bool TFMain::SettleUnsavedEdits()
{
    if (!m_view->Text().Modified())
        return true;
    return session::MayGoOnAfter(
            CurrentDialogs().askUnsavedEdits(m_window, Wide(session::kUnsavedEditsQuestion)),
            [this] { return SaveView(); });
}

bool TFMain::SaveView()
{
    return m_saveFlow.Save(*m_saveFront);
}

void TFMain::ViewEdited()
{
    // An edit after a walk makes the caption's count of its lines stale.
    if (!m_session->Walking())
        ::SetWindowTextW(m_window, m_caption.c_str());
}

void TFMain::RunViewCommand(EditCommand command)
{
    switch (command) {
    case EditCommand::Find:
        m_finder->Open();
        break;
    case EditCommand::FindNext:
    case EditCommand::FindPrevious:
        m_finder->FindNext(command == EditCommand::FindNext);
        break;
    case EditCommand::GoToLine:
        m_goToLine->Open();
        break;
    default:
        break;
    }
}

void TFMain::SetStartEnabled(bool enabled)
{
    const HWND start = Item(Control::Button2);
    // A disabled control keeps no focus: it goes to Stop, which is what the walk offers.
    if (!enabled && ::GetFocus() == start)
        ::SetFocus(Item(Control::Stop));
    ::EnableWindow(start, enabled ? TRUE : FALSE);
}

void TFMain::WalkBegins()
{
    ::SetWindowTextW(m_window, m_caption.c_str());
    m_view->SetBusy(true);
}

void TFMain::WalkEnds()
{
    m_view->SetBusy(false);
    // The caption tells how the walk ended and how many lines it listed, until the next Start or
    // edit; after an error the error report tells.
    ::SetWindowTextW(m_window, Wide(session::CaptionAfterWalk(*m_session,
                                                              platform::Utf8FromNative(m_caption)))
                                       .c_str());
    if (m_close->WalkEnded())
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
}

void TFMain::ShowProgress(std::uint64_t lines)
{
    const std::string caption
            = session::ProgressCaption(platform::Utf8FromNative(m_caption), lines);
    ::SetWindowTextW(m_window, Wide(caption).c_str());
}

} // namespace tresvane::winapp
