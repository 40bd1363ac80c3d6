// The main window on Windows: making it and its parts, taking them apart, its window procedure
// and its message loop, which the walk pumps too.

#include "app_win/tfmain.h"

#include "app_win/accessible_names.h"
#include "app_win/choosers.h"
#include "app_win/dpi.h"
#include "app_win/error_report.h"
#include "app_win/find.h"
#include "app_win/go_to_line.h"
#include "app_win/maker_pane.h"
#include "app_win/output_view.h"
#include "app_win/panel.h"
#include "app_win/save_front.h"
#include "app_win/tfmain_parts.h"
#include "app_win/view_sink.h"
#include "maker_page/maker_settings.h"
#include "session/messages.h"

#include <commctrl.h>
#include <dbt.h>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kWindowClass[] = L"TresvaneMain";

} // namespace

using namespace form;

TFMain::TFMain()
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    HICON icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (!icon)
        icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    RegisterOwnedClass(kWindowClass, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0,
                       icon);
    m_caption = L"Tresvane " + Wide(maker::kCaptionAddress) + L" " + Wide(maker::kCaptionName);
    const RECT bounds = kDesignedBounds;
    if (!CreateOwned(WS_EX_CONTROLPARENT, kWindowClass, m_caption.c_str(),
                     WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, bounds, nullptr, nullptr))
        throw std::runtime_error("The window cannot be created");
    // The form is designed at 96 dots per inch; on a monitor of more, the window is as much
    // larger, and so is everything in it.
    m_dpi = WindowDpi(m_window);
    if (m_dpi != kDesignDpi) {
        ::SetWindowPos(m_window, nullptr, Scaled(bounds.left), Scaled(bounds.top),
                       Scaled(bounds.right - bounds.left), Scaled(bounds.bottom - bounds.top),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        m_panel2Width = Scaled(kPanel2Width);
    }
    MakeFonts();
    CreateControls();

    const ACCEL keys[] = {
            {FVIRTKEY, VK_F5, kStartKey},
            {FVIRTKEY | FCONTROL, VK_RETURN, kStartKey},
            {FVIRTKEY, VK_ESCAPE, kStopKey},
            {FVIRTKEY | FCONTROL, 'S', kSaveKey},
            {FVIRTKEY | FCONTROL, 'F', kFindKey},
            {FVIRTKEY, VK_F3, kFindNextKey},
            {FVIRTKEY | FSHIFT, VK_F3, kFindPreviousKey},
            {FVIRTKEY | FCONTROL, 'G', kGoToLineKey},
    };
    m_shortcuts = ::CreateAcceleratorTableW(const_cast<ACCEL *>(keys), std::size(keys));

    m_sink = std::make_unique<ViewSink>(*m_view);
    m_finder = std::make_unique<Finder>(m_window, [this] { return MakeFindTarget(*m_view); });
    m_goToLine = std::make_unique<GoToLineDialog>(
            m_window, [this] { return m_view->Text().FileLineCount(); },
            [this](std::size_t line) {
                m_view->ShowLine(line);
                ::SetFocus(m_view->Handle());
            });
    m_view->SetEditedHandler([this] { ViewEdited(); });
    m_view->SetTextChangeListener([this](const text::LineChange &change) {
        if (m_finder)
            m_finder->TextChanged(change);
    });
    m_view->SetWindowCommandHandler([this](EditCommand command) { RunViewCommand(command); });
    m_view->SetLossyQuestion([this](std::size_t count, std::u16string_view first) {
        return CurrentDialogs().confirm(m_window, Wide(session::LossyPasteQuestion(count, first)));
    });
    m_session = std::make_unique<session::ListingSession>(*this, *m_sink);
    m_close = std::make_unique<session::CloseState>(*m_session);
    m_view->SetCapacitySource([this] { return m_session->Capacity(); });
    m_saveFront = std::make_unique<SaveFront>(m_window, *m_view, *m_sink);
    Layout();
    Guarded([this] { FormCreate(); });
}

TFMain::~TFMain()
{
    m_goToLine.reset();
    m_finder.reset();
    m_saveFront.reset();
    m_close.reset();
    m_session.reset();
    m_sink.reset();
    m_makerPane.reset();
    m_view.reset();
    DestroyOwned();
    if (m_tips)
        ::DestroyWindow(m_tips);
    ::DestroyAcceleratorTable(m_shortcuts);
    ::DeleteObject(m_font);
}

LRESULT TFMain::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 1)
            OnShortcut(LOWORD(wParam));
        else
            OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_DPICHANGED:
        // Another monitor or another scale: the system suggests the window's new rectangle.
        if (m_controls[0])
            DpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DRAWITEM: {
        // The choosers draw their own rows.
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (m_drives && item->hwndItem == m_drives->Handle()) {
            m_drives->Draw(*item);
            return TRUE;
        }
        if (m_directories && item->hwndItem == m_directories->Handle()) {
            m_directories->Draw(*item);
            return TRUE;
        }
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
    case WM_DEVICECHANGE: {
        // A drive came or went: the drive chooser offers the drives anew.
        const auto *header = reinterpret_cast<const DEV_BROADCAST_HDR *>(lParam);
        if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && header
            && header->dbch_devicetype == DBT_DEVTYP_VOLUME && m_drives) {
            m_drives->Refresh();
            m_drives->ShowDriveOf(m_directories->Directory());
        }
        return TRUE;
    }
    case kSplitterDrag:
        // The bar stands right of Panel2, inside Panel3's bevel.
        SetPanel2Width(static_cast<int>(static_cast<INT_PTR>(wParam)) - Scaled(kBevel));
        return 0;
    case WM_SIZE:
        if (!m_controls[0])
            return 0;
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        // Start, Stop and Save stay in sight, with room below them.
        RECT smallest {0, 0, Scaled(392 + 75 + 8), Scaled(kPanel1Height + 100)};
        ::AdjustWindowRectEx(&smallest, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
        auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
        limits->ptMinTrackSize = {smallest.right - smallest.left, smallest.bottom - smallest.top};
        return 0;
    }
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window is active again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (focus && ::IsChild(m_window, focus))
                m_lastFocus = focus;
        } else {
            ::SetFocus(m_lastFocus && ::IsWindow(m_lastFocus) ? m_lastFocus
                                                              : Item(Control::Button2));
        }
        return 0;
    case WM_CLOSE: {
        // During a walk the window closes when the walk ends, at its next check of the stop
        // request.
        auto decision = session::CloseDecision::Refuse;
        if (!m_close) // still being made
            decision = session::CloseDecision::Now;
        else
            Guarded([&] { decision = m_close->Request([this] { return SettleUnsavedEdits(); }); });
        if (decision == session::CloseDecision::Now)
            ::DestroyWindow(m_window);
        return 0;
    }
    case WM_DESTROY:
        if (m_quitOnDestroy)
            ::PostQuitMessage(0);
        return 0;
    default:
        if (message == Finder::Message() && m_finder) {
            Guarded([this, lParam] { m_finder->OnMessage(lParam); });
            return 0;
        }
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

// Offers the message to one taker after another and returns true at the first that takes it; false
// means it was dispatched in the ordinary way.
bool TFMain::Dispatch(MSG &message)
{
    // The shortcuts work in the modeless dialogs too, but for Esc, which closes them.
    const auto within = [&message](HWND dialog) {
        return dialog && (message.hwnd == dialog || ::IsChild(dialog, message.hwnd));
    };
    const bool toDialog = (m_finder && within(m_finder->Dialog()))
                          || (m_goToLine && within(m_goToLine->Dialog()));
    const bool escape = message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE;
    if (m_window && m_shortcuts && !(toDialog && escape)
        && ::TranslateAcceleratorW(m_window, m_shortcuts, &message))
        return true;
    if (m_finder && m_finder->DialogMessage(message))
        return true;
    if (m_goToLine && m_goToLine->DialogMessage(message))
        return true;
    // Must come before IsDialogMessageW, which dispatches the messages of the window and its
    // children itself and would leave the pane no key to see.
    if (m_makerPane && m_makerPane->TranslateKey(message))
        return true;
    if (m_window && ::IsDialogMessageW(m_window, &message))
        return true;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
    return false;
}

void TFMain::PumpMessages()
{
    MSG message {};
    // PeekMessageW does not wait, so the walk goes on as soon as the queue is empty. WM_QUIT is
    // put back and the pumping ends at once, since another turn of the loop would only take it out
    // again.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the message loop that runs after the walk.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        Dispatch(message);
    }
}

int TFMain::Run()
{
    m_quitOnDestroy = true;
    MSG message {};
    // GetMessageW gives 0 for WM_QUIT and -1 for an error, and either ends the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    return static_cast<int>(message.wParam);
}

} // namespace tresvane::winapp
