#include "app_win/tfmain.h"

#include "app_win/accessible_names.h"
#include "app_win/choosers.h"
#include "app_win/error_report.h"
#include "app_win/output_view.h"
#include "app_win/panel.h"
#include "app_win/view_sink.h"
#include "maker_page/maker_settings.h"
#include "platform/codepage.h"
#include "session/listing_file.h"
#include "session/messages.h"

#include <commctrl.h>

namespace tresvane::winapp {
namespace {

constexpr wchar_t kWindowClass[] = L"TresvaneMain";

// The controls' ids are 100 and their place in Control; the shortcuts' commands follow.
constexpr int kFirstControlId = 100;
constexpr int kStartKey = 200;
constexpr int kStopKey = 201;
constexpr int kSaveKey = 202;

// Panel3's bevel: its children stand this far inside it.
constexpr int kBevel = 1;
// The splitter's width.
constexpr int kSplitterWidth = 3;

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
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    if (!::GetClassInfoExW(instance, kWindowClass, &windowClass)) {
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
        if (!windowClass.hIcon)
            windowClass.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kWindowClass;
        ::RegisterClassExW(&windowClass);
    }
    m_caption = L"Tresvane " + Wide(maker::kCaptionAddress) + L" " + Wide(maker::kCaptionName);
    // The texts of the window's controls are Chinese: a dialog font that has the characters.
    m_font = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
    const RECT bounds = kDesignedBounds;
    ::CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, m_caption.c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, bounds.left, bounds.top,
                      bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr, nullptr,
                      instance, this);
    if (!m_window)
        throw std::runtime_error("The window cannot be created");
    CreateControls();

    const ACCEL keys[] = {
            {FVIRTKEY, VK_F5, kStartKey},
            {FVIRTKEY | FCONTROL, VK_RETURN, kStartKey},
            {FVIRTKEY, VK_ESCAPE, kStopKey},
            {FVIRTKEY | FCONTROL, 'S', kSaveKey},
    };
    m_shortcuts = ::CreateAcceleratorTableW(const_cast<ACCEL *>(keys), std::size(keys));

    m_sink = std::make_unique<ViewSink>(*m_view);
    m_session = std::make_unique<session::ListingSession>(*this, *m_sink);
    Layout();
    Guarded([this] { FormCreate(); });
}

TFMain::~TFMain()
{
    m_view.reset();
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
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
    make(Control::Button2, panel1, L"BUTTON", L"开始", WS_TABSTOP | BS_PUSHBUTTON);
    make(Control::Stop, panel1, L"BUTTON", L"停止", WS_TABSTOP | BS_PUSHBUTTON);
    make(Control::Button1, panel1, L"BUTTON", L"保存", WS_TABSTOP | BS_PUSHBUTTON);
    m_drives = std::make_unique<DriveChooser>(panel1, IdOf(Control::DriveComboBox1));
    set(Control::DriveComboBox1, m_drives->Handle());
    make(Control::CbPath, panel1, L"BUTTON", L"不显示文件", WS_TABSTOP | BS_AUTOCHECKBOX);
    const DWORD edit = WS_TABSTOP | ES_AUTOHSCROLL;
    make(Control::EFileType, panel1, L"EDIT", Wide(session::kDefaultFileMask), edit,
         WS_EX_CLIENTEDGE);
    make(Control::CbSpace, panel1, L"BUTTON", L"目录线用空格", WS_TABSTOP | BS_AUTOCHECKBOX);
    make(Control::EditS, panel1, L"EDIT", Wide(session::kDefaultMarks.vertical), edit,
         WS_EX_CLIENTEDGE);
    make(Control::EditG, panel1, L"EDIT", Wide(session::kDefaultMarks.branch), edit,
         WS_EX_CLIENTEDGE);
    make(Control::EditH, panel1, L"EDIT", Wide(session::kDefaultMarks.horizontal), edit,
         WS_EX_CLIENTEDGE);
    make(Control::EditSpace, panel1, L"EDIT", Wide(session::kDefaultMarks.blank), edit,
         WS_EX_CLIENTEDGE);
    set(Control::Panel4, CreatePanel(panel1, IdOf(Control::Panel4)));
    make(Control::Label1, panel1, L"STATIC", L"分隔线", SS_LEFT);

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
    for (const Control control :
         {Control::EFileType, Control::EditS, Control::EditG, Control::EditH, Control::EditSpace}) {
        TextChanged(control);
    }

    m_tips = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window,
                               nullptr, instance, nullptr);
    AddTip(Control::Button2, L"列出所选目录 (F5，Ctrl+Enter)");
    AddTip(Control::Stop, L"停止正在进行的列表 (Esc)");
    AddTip(Control::Button1, L"把列表保存为文本文件 (Ctrl+S)");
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

void TFMain::Layout()
{
    RECT client {};
    ::GetClientRect(m_window, &client);
    const int width = client.right;
    const int height = client.bottom;
    const auto place = [this](Control control, int left, int top, int w, int h) {
        ::MoveWindow(Item(control), left, top, std::max(0, w), std::max(0, h), TRUE);
    };
    place(Control::Panel1, 0, 0, width, kPanel1Height);
    for (const Place &at : kPanel1Places)
        place(at.control, at.left, at.top, at.width, at.height);
    // Panel4 keeps its left edge and reaches the right edge of the window.
    place(Control::Panel4, kPanel4Left, 1, width - kPanel4Left - 1, kPanel1Height - 2);

    const int areaHeight = std::max(0, height - kPanel1Height);
    place(Control::Panel3, 0, kPanel1Height, width, areaHeight);
    const int inner = areaHeight - 2 * kBevel;
    const int room = width - 2 * kBevel - kSplitterWidth - kSplitterMinSize;
    if (m_panel2Width > 0)
        m_panel2Width = SplitPanelWidth(m_panel2Width, room);
    ::ShowWindow(Item(Control::Panel2), m_panel2Width > 0 ? SW_SHOW : SW_HIDE);
    place(Control::Panel2, kBevel, kBevel, m_panel2Width, inner);
    place(Control::DirectoryListBox1, 0, 0, m_panel2Width, inner);
    const int splitter = kBevel + m_panel2Width;
    place(Control::Splitter1, splitter, kBevel, kSplitterWidth, inner);
    const int viewLeft = splitter + kSplitterWidth;
    place(Control::RichEdit1, viewLeft, kBevel, width - kBevel - viewLeft, inner);
}

void TFMain::SetPanel2Width(int wanted)
{
    RECT client {};
    ::GetClientRect(m_window, &client);
    const int room = client.right - 2 * kBevel - kSplitterWidth - kSplitterMinSize;
    const int width = SplitPanelWidth(wanted, room);
    if (width == 0 && ::GetFocus() == Item(Control::DirectoryListBox1))
        ::SetFocus(m_view->Handle());
    m_panel2Width = width;
    Layout();
}

LRESULT CALLBACK TFMain::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form
                = static_cast<TFMain *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<TFMain *>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    try {
        result = form->OnMessage(message, wParam, lParam);
    } catch (const std::exception &error) {
        ReportError(error);
    } catch (...) {
        ReportError(std::string("Unknown error"));
    }
    return result;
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
    case kSplitterDrag:
        // The bar stands right of Panel2, inside Panel3's bevel.
        SetPanel2Width(static_cast<int>(static_cast<INT_PTR>(wParam)) - kBevel);
        return 0;
    case WM_SIZE:
        if (!m_controls[0])
            return 0;
        Layout();
        return 0;
    case WM_GETMINMAXINFO: {
        // Start, Stop and Save stay in sight, with room below them.
        RECT smallest {0, 0, 392 + 75 + 8, kPanel1Height + 100};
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
    case WM_CLOSE:
        if (m_session && m_session->Walking()) {
            // The walk ends at its next check of the stop request; the window closes after it.
            m_session->RequestStop();
            m_closeAfterWalk = true;
            return 0;
        }
        ::DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        if (m_quitOnDestroy)
            ::PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        return 0;
    default:
        return ::DefWindowProcW(m_window, message, wParam, lParam);
    }
}

void TFMain::OnShortcut(int id)
{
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
            if (control == Control::EditS)
                Guarded([this] { EditSExit(); });
            else if (control == Control::EditG)
                Guarded([this] { EditGExit(); });
            else if (control == Control::EditH)
                Guarded([this] { EditHExit(); });
            else if (control == Control::EditSpace)
                Guarded([this] { editSpaceExit(); });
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
    const std::wstring text = Text(edit);
    const wchar_t *what = nullptr;
    switch (edit) {
    case Control::EFileType:
        m_fileMask = platform::ToAnsi(text);
        return;
    case Control::EditS:
        m_marks.vertical = platform::ToAnsi(text);
        what = L"竖线，画在路径分隔符下";
        break;
    case Control::EditG:
        m_marks.branch = platform::ToAnsi(text);
        what = L"分支符，文件行连接线的开头";
        break;
    case Control::EditH:
        m_marks.horizontal = platform::ToAnsi(text);
        what = L"横线，分支符后重复画出";
        break;
    case Control::EditSpace:
        m_marks.blank = platform::ToAnsi(text);
        what = L"空白符，画在其余位置";
        break;
    default:
        return;
    }
    // The mark edits are too narrow to read a mark of two characters: the tip shows the text.
    if (m_tips) {
        const std::wstring tip = std::wstring(what) + L"：“" + text + L"”";
        TOOLINFOW info {};
        info.cbSize = sizeof info;
        info.hwnd = m_window;
        info.uId = reinterpret_cast<UINT_PTR>(Item(edit));
        info.lpszText = const_cast<wchar_t *>(tip.c_str());
        ::SendMessageW(m_tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void TFMain::RestoreWhenEmpty(Control edit, std::string_view defaultText)
{
    if (::GetWindowTextLengthW(Item(edit)) == 0)
        ::SetWindowTextW(Item(edit), Wide(defaultText).c_str());
}

void TFMain::FormCreate()
{
    FLineMark = m_marks.vertical;
}

void TFMain::cbSpaceClick()
{
    FLineMark = session::LineMarkOf(m_marks, SpaceMode());
}

void TFMain::EditSExit()
{
    RestoreWhenEmpty(Control::EditS, session::kDefaultMarks.vertical);
}

void TFMain::EditGExit()
{
    RestoreWhenEmpty(Control::EditG, session::kDefaultMarks.branch);
}

void TFMain::EditHExit()
{
    RestoreWhenEmpty(Control::EditH, session::kDefaultMarks.horizontal);
}

void TFMain::editSpaceExit()
{
    RestoreWhenEmpty(Control::EditSpace, session::kDefaultMarks.blank);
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
    m_session->Start(m_directories->Directory());
}

void TFMain::stopClick()
{
    m_session->RequestStop();
}

void TFMain::Button1Click()
{
    const std::wstring chosen = CurrentDialogs().askSaveFileName(m_window, m_lastSavePath);
    if (chosen.empty())
        return;
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = ::GetFullPathNameW(chosen.c_str(), 0, nullptr, nullptr);
    path.resize(n);
    path.resize(::GetFullPathNameW(chosen.c_str(), n, path.data(), nullptr));
    if (path.empty())
        path = chosen;
    const std::string utf8 = platform::Utf8FromNative(path);
    if (::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES
        && !CurrentDialogs().confirm(m_window, Wide(session::ReplaceQuestion(utf8)))) {
        return;
    }
    m_lastSavePath = path;
    // The view holds the listing as the walk made it, in the code page already: nothing is
    // lost in the file.
    const text::LineStore &store = m_view->Store();
    session::ListingFile file(utf8);
    for (std::size_t i = 0; i < store.LineCount(); ++i)
        file.AddLine(store.Line(i));
    file.Commit();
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
    m_view->SetBusy(true);
}

void TFMain::WalkEnds()
{
    m_view->SetBusy(false);
    ::SetWindowTextW(m_window, m_caption.c_str());
    if (m_closeAfterWalk) {
        m_closeAfterWalk = false;
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
    }
}

void TFMain::ShowProgress(std::uint64_t lines)
{
    const std::string caption
            = session::ProgressCaption(platform::Utf8FromNative(m_caption), lines);
    ::SetWindowTextW(m_window, Wide(caption).c_str());
}

bool TFMain::Dispatch(MSG &message)
{
    if (m_window && m_shortcuts && ::TranslateAcceleratorW(m_window, m_shortcuts, &message))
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
