// The main window's form on Windows: its controls made at their designed places, their tips and
// fonts, and the layout at the window's size and DPI, with the splitter's rule.

#include "app_win/accessible_names.h"
#include "app_win/choosers.h"
#include "app_win/dpi.h"
#include "app_win/maker_pane.h"
#include "app_win/output_view.h"
#include "app_win/panel.h"
#include "app_win/tfmain.h"
#include "app_win/tfmain_parts.h"
#include "session/messages.h"

#include <commctrl.h>

namespace tresvane::winapp {
namespace {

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

using namespace form;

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

} // namespace tresvane::winapp
