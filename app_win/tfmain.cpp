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
#include "app_win/rich_editor.h"
#include "app_win/save_front.h"
#include "app_win/view_sink.h"
#include "maker_page/maker_settings.h"
#include "platform/codepage.h"
#include "session/messages.h"

#include <commctrl.h>
#include <dbt.h>
#include <optional>
#include <richedit.h>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kWindowClass[] = L"TresvaneMain";

// The controls' ids are 100 and their place in Control; the shortcuts' commands follow.
constexpr int kFirstControlId = 100;
constexpr int kStartKey = 200;
constexpr int kStopKey = 201;
constexpr int kSaveKey = 202;
constexpr int kFindKey = 203;
constexpr int kFindNextKey = 204;
constexpr int kFindPreviousKey = 205;
constexpr int kGoToLineKey = 206;

// Panel3's bevel: its children stand this far inside it.
constexpr int kBevel = 1;
// The splitter's width.
constexpr int kSplitterWidth = 3;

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

int IdOf(Control control)
{
    return kFirstControlId + static_cast<int>(control);
}

HMENU IdMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

std::wstring Wide(std::string_view utf8)
{
    return platform::NativeFromUtf8(utf8);
}

// A control's place in its parent at 96 dots per inch: left, top, width, height.
struct Place
{
    Control control;
    int left, top, width, height;
};

constexpr Place kPanel1Places[] = {
        {Control::Button2, 208, 6, 75, 25},    {Control::Stop, 300, 6, 75, 25},
        {Control::Button1, 392, 6, 75, 25},    {Control::DriveComboBox1, 8, 9, 145, 200},
        {Control::CbPath, 208, 47, 97, 17},    {Control::EFileType, 160, 8, 33, 21},
        {Control::CbSpace, 312, 47, 145, 17},  {Control::EditS, 62, 43, 17, 21},
        {Control::EditG, 94, 43, 17, 21},      {Control::EditH, 128, 43, 17, 21},
        {Control::EditSpace, 168, 43, 17, 21}, {Control::Label1, 8, 51, 47, 13},
};

} // namespace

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

    m_sink = std::make_unique<ViewSink>(*m_view, [this](HWND shown) {
        m_controls[static_cast<std::size_t>(Control::RichEdit1)] = shown;
        if (shown != m_view->Handle()) // the editor speaks as the view did
            NameForAssistiveTools(shown, kOutputName);
        if (m_finder)
            m_finder->ShownTextChanged();
        Layout();
    });
    const auto target = [this] { return MakeFindTarget(*m_view, m_sink->Editor()); };
    m_finder = std::make_unique<Finder>(m_window, target);
    m_goToLine = std::make_unique<GoToLineDialog>(
            m_window, [target] { return target()->LineCount(); },
            [target](std::size_t line) {
                const std::unique_ptr<FindTarget> text = target();
                text->GoToLine(line);
                ::SetFocus(text->Window());
            });
    m_view->SetEditHandler([this](UINT message, WPARAM wParam, LPARAM lParam) {
        Guarded([&] { EditView(message, wParam, lParam); });
    });
    m_session = std::make_unique<session::ListingSession>(*this, *m_sink);
    m_close = std::make_unique<session::CloseState>(*m_session);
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

void TFMain::CreateControls()
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    auto &controls = m_controls;
    const auto set = [&controls](Control control, HWND handle) {
        controls[static_cast<std::size_t>(control)] = handle;
    };
    const auto make = [&](Control control, HWND parent, const wchar_t *windowClass,
                          const std::wstring &text, DWORD style, DWORD extended = 0) {
        HWND handle = ::CreateWindowExW(extended, windowClass, text.c_str(),
                                        WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                        IdMenu(IdOf(control)), instance, nullptr);
        set(control, handle);
        return handle;
    };

    // Panel1 and its controls, created in their tab order.
    HWND panel1 = CreatePanel(m_window, IdOf(Control::Panel1));
    set(Control::Panel1, panel1);
    make(Control::Button2, panel1, L"BUTTON", Wide(session::kStartCaption),
         WS_TABSTOP | BS_PUSHBUTTON);
    make(Control::Stop, panel1, L"BUTTON", Wide(session::kStopCaption), WS_TABSTOP | BS_PUSHBUTTON);
    make(Control::Button1, panel1, L"BUTTON", Wide(session::kSaveCaption),
         WS_TABSTOP | BS_PUSHBUTTON);
    m_drives = std::make_unique<DriveChooser>(panel1, IdOf(Control::DriveComboBox1));
    set(Control::DriveComboBox1, m_drives->Handle());
    make(Control::CbPath, panel1, L"BUTTON", Wide(session::kHideFilesCaption),
         WS_TABSTOP | BS_AUTOCHECKBOX);
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    make(Control::EFileType, panel1, L"EDIT", Wide(session::kDefaultFileMask), edit,
         WS_EX_CLIENTEDGE);
    make(Control::CbSpace, panel1, L"BUTTON", Wide(session::kSpaceModeCaption),
         WS_TABSTOP | BS_AUTOCHECKBOX);
    make(Control::EditS, panel1, L"EDIT", Wide(session::kDefaultMarks.vertical), edit,
         WS_EX_CLIENTEDGE);
    make(Control::EditG, panel1, L"EDIT", Wide(session::kDefaultMarks.branch), edit,
         WS_EX_CLIENTEDGE);
    make(Control::EditH, panel1, L"EDIT", Wide(session::kDefaultMarks.horizontal), edit,
         WS_EX_CLIENTEDGE);
    make(Control::EditSpace, panel1, L"EDIT", Wide(session::kDefaultMarks.blank), edit,
         WS_EX_CLIENTEDGE);
    set(Control::Panel4, CreatePanel(panel1, IdOf(Control::Panel4)));
    // WebBrowser1 fills Panel4; it takes the first id after the controls'.
    m_makerPane = std::make_unique<MakerPane>(Item(Control::Panel4), IdOf(Control::Count));
    ::SendMessageW(m_makerPane->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    m_makerPane->SetDocumentComplete(
            [this] { Guarded([this] { WebBrowser1DocumentComplete(); }); });
    make(Control::Label1, panel1, L"STATIC", Wide(session::kMarksCaption), SS_LEFT);

    // Panel3: the directory chooser in Panel2, the view, and the splitter between them.
    HWND panel3 = CreatePanel(m_window, IdOf(Control::Panel3));
    set(Control::Panel3, panel3);
    HWND panel2 = CreatePanel(panel3, IdOf(Control::Panel2));
    set(Control::Panel2, panel2);
    m_directories = std::make_unique<DirectoryChooser>(panel2, IdOf(Control::DirectoryListBox1));
    set(Control::DirectoryListBox1, m_directories->Handle());
    m_view = std::make_unique<OutputView>(panel3, IdOf(Control::RichEdit1));
    set(Control::RichEdit1, m_view->Handle());
    set(Control::Splitter1, CreateSplitter(panel3, IdOf(Control::Splitter1)));
    m_drives->ShowDriveOf(m_directories->Directory());

    for (const HWND control : m_controls) {
        if (control && control != m_view->Handle())
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    }
    if (m_dpi != kDesignDpi) {
        m_drives->SetDpi(m_dpi);
        m_directories->SetDpi(m_dpi);
        m_view->SetDpi(m_dpi);
    }
    for (const Control control :
         {Control::EFileType, Control::EditS, Control::EditG, Control::EditH, Control::EditSpace}) {
        TextChanged(control);
    }

    m_tips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window,
                               nullptr, instance, nullptr);
    AddTip(Control::Button2, Wide(session::ShortcutTip(session::kStartTip, {"F5", "Ctrl+Enter"})));
    AddTip(Control::Stop, Wide(session::ShortcutTip(session::kStopTip, {"Esc"})));
    AddTip(Control::Button1, Wide(session::ShortcutTip(session::kSaveTip, {"Ctrl+S"})));
    for (const Control control :
         {Control::EditS, Control::EditG, Control::EditH, Control::EditSpace}) {
        AddTip(control, L"");
        TextChanged(control);
    }
    NameControlsForAssistiveTools(*this, m_tips);
}

void TFMain::AddTip(Control control, const std::wstring &tip)
{
    if (!m_tips)
        return;
    TOOLINFOW info {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_window;
    info.uId = reinterpret_cast<UINT_PTR>(Item(control));
    info.lpszText = const_cast<wchar_t *>(tip.c_str());
    ::SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

int TFMain::Scaled(int pixels) const
{
    return ScaleToDpi(pixels, m_dpi);
}

void TFMain::MakeFonts()
{
    // The texts of the window's controls are Chinese: a dialog font that has the characters.
    const HFONT font = ::CreateFontW(-Scaled(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
    // The text's window, the view or the editor in its place, keeps the view's font.
    const HWND text = Item(Control::RichEdit1);
    for (const HWND control : m_controls) {
        if (control && control != text)
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (m_makerPane) // the page pane's fallback text keeps the font it is given
        ::SendMessageW(m_makerPane->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (m_font)
        ::DeleteObject(m_font);
    m_font = font;
}

void TFMain::DpiChanged(UINT dpi, const RECT &suggested)
{
    if (dpi == 0)
        return;
    // Panel2 keeps its share of the window.
    m_panel2Width = ::MulDiv(m_panel2Width, static_cast<int>(dpi), static_cast<int>(m_dpi));
    m_dpi = dpi;
    MakeFonts();
    m_drives->SetDpi(dpi);
    m_directories->SetDpi(dpi);
    m_view->SetDpi(dpi);
    if (const HWND text = Item(Control::RichEdit1); text && text != m_view->Handle())
        ::SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(m_view->Font()), TRUE);
    ::SetWindowPos(m_window, nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
    ::InvalidateRect(m_window, nullptr, TRUE);
}

void TFMain::Layout()
{
    RECT client {};
    ::GetClientRect(m_window, &client);
    const int width = client.right;
    const int height = client.bottom;
    const auto place = [this](Control control, int left, int top, int w, int h) {
        ::MoveWindow(Item(control), left, top, std::max(0, w), std::max(0, h), TRUE);
    };
    // The designed places, at the window's dots per inch.
    const int panel1Height = Scaled(kPanel1Height);
    const int panel4Left = Scaled(kPanel4Left);
    const int bevel = Scaled(kBevel);
    const int splitterWidth = Scaled(kSplitterWidth);
    place(Control::Panel1, 0, 0, width, panel1Height);
    for (const Place &at : kPanel1Places)
        place(at.control, Scaled(at.left), Scaled(at.top), Scaled(at.width), Scaled(at.height));
    // Panel4 keeps its left edge and reaches the right edge of the window.
    place(Control::Panel4, panel4Left, bevel, width - panel4Left - bevel, panel1Height - 2 * bevel);
    RECT panel4 {};
    ::GetClientRect(Item(Control::Panel4), &panel4);
    ::MoveWindow(m_makerPane->Handle(), 0, 0, panel4.right, panel4.bottom, TRUE);

    const int areaHeight = std::max(0, height - panel1Height);
    place(Control::Panel3, 0, panel1Height, width, areaHeight);
    const int inner = areaHeight - 2 * bevel;
    const int room = width - 2 * bevel - splitterWidth - Scaled(kSplitterMinSize);
    if (m_panel2Width > 0)
        m_panel2Width = SplitPanelWidth(m_panel2Width, room, Scaled(kSplitterMinSize));
    ::ShowWindow(Item(Control::Panel2), m_panel2Width > 0 ? SW_SHOW : SW_HIDE);
    place(Control::Panel2, bevel, bevel, m_panel2Width, inner);
    place(Control::DirectoryListBox1, 0, 0, m_panel2Width, inner);
    const int splitter = bevel + m_panel2Width;
    place(Control::Splitter1, splitter, bevel, splitterWidth, inner);
    const int viewLeft = splitter + splitterWidth;
    place(Control::RichEdit1, viewLeft, bevel, width - bevel - viewLeft, inner);
}

void TFMain::SetPanel2Width(int wanted)
{
    RECT client {};
    ::GetClientRect(m_window, &client);
    const int minSize = Scaled(kSplitterMinSize);
    const int room = client.right - 2 * Scaled(kBevel) - Scaled(kSplitterWidth) - minSize;
    const int width = SplitPanelWidth(wanted, room, minSize);
    if (width == 0 && ::GetFocus() == Item(Control::DirectoryListBox1))
        ::SetFocus(Item(Control::RichEdit1));
    m_panel2Width = width;
    Layout();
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
    case Control::RichEdit1:
        if (code == EN_CHANGE && !m_session->Walking())
            ::SetWindowTextW(m_window, m_caption.c_str());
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
    const RichEditor *editor = m_sink->Editor();
    if (!editor || !editor->Modified())
        return true;
    return session::MayGoOnAfter(
            CurrentDialogs().askUnsavedEdits(m_window, Wide(session::kUnsavedEditsQuestion)),
            [this] { return SaveView(); });
}

bool TFMain::SaveView()
{
    return m_saveFlow.Save(*m_saveFront);
}

RichEditor *TFMain::Editor() const noexcept
{
    return m_sink->Editor();
}

void TFMain::EditView(UINT message, WPARAM wParam, LPARAM lParam)
{
    RichEditor *editor = m_sink->Editor();
    if (!editor) {
        editor = &m_sink->SwitchToEditor();
        // Its changes are told (EN_CHANGE): an edit after a walk makes the caption's count of
        // its lines stale.
        const LRESULT events = ::SendMessageW(editor->Handle(), EM_GETEVENTMASK, 0, 0);
        ::SendMessageW(editor->Handle(), EM_SETEVENTMASK, 0, events | ENM_CHANGE);
    }
    editor->Replay(message, wParam, lParam);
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
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        Dispatch(message);
    return static_cast<int>(message.wParam);
}

} // namespace tresvane::winapp
