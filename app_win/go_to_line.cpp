// The go-to-line dialog on Windows: a dialog made in memory that asks for the number and tells
// the control's outcome in words.

#include "app_win/go_to_line.h"

#include "app_win/owned_window.h"
#include "text/go_to_line.h"

#include <stdexcept>
#include <vector>

namespace tresvane::winapp {
namespace {

// A dialog template made in memory: the header, then each item, DWORD-aligned.
class DialogTemplate
{
public:
    DialogTemplate(DWORD style, const wchar_t *title, short width, short height)
    {
        Double(style);
        Double(0); // extended style
        // The two styles fill words 0 to 3, so this count is word 4, the one Item raises.
        m_words.push_back(0); // the number of items, counted as they come
        for (const short value : {short {0}, short {0}, width, height})
            m_words.push_back(static_cast<WORD>(value));
        m_words.push_back(0); // no menu
        m_words.push_back(0); // the dialog class
        String(title);
        // The system reads a font here only when the style has DS_SETFONT, so the caller must pass
        // it.
        m_words.push_back(9); // the font's size in points, and its face
        String(L"MS Shell Dlg");
    }

    // An item of a predefined class: 0x80 button, 0x81 edit, 0x82 static.
    void Item(WORD windowClass, DWORD style, int id, const wchar_t *text, short x, short y,
              short width, short height)
    {
        // Each item must start on a DWORD boundary, which is an even number of words. With the
        // title 转到行 the header takes 29 words, so one zero word is added and the first item starts
        // at word 30, byte 60.
        if (m_words.size() % 2)
            m_words.push_back(0);
        Double(WS_CHILD | WS_VISIBLE | style);
        Double(0);
        for (const short value : {x, y, width, height})
            m_words.push_back(static_cast<WORD>(value));
        m_words.push_back(static_cast<WORD>(id));
        // 0xFFFF says that the next word is the number of a predefined class, not the start of a
        // class name.
        m_words.push_back(0xFFFF);
        m_words.push_back(windowClass);
        String(text);
        m_words.push_back(0); // no creation data
        ++m_words[4];
    }

    // The pointer goes into the vector: adding another item or destroying the template ends its
    // validity.
    const DLGTEMPLATE *Get() const { return reinterpret_cast<const DLGTEMPLATE *>(m_words.data()); }

private:
    void Double(DWORD value)
    {
        // Low word first, as a DWORD lies in memory on Windows.
        m_words.push_back(LOWORD(value));
        m_words.push_back(HIWORD(value));
    }
    void String(const wchar_t *text)
    {
        for (; *text; ++text)
            m_words.push_back(static_cast<WORD>(*text));
        m_words.push_back(0);
    }

    std::vector<WORD> m_words;
};

constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;

std::wstring ItemText(HWND dialog, int id)
{
    const HWND item = ::GetDlgItem(dialog, id);
    // The extra character is room for the terminating null, which GetWindowTextW counts in its
    // limit. For "42" the buffer holds 3, 2 are copied, and the resize drops the null.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

GoToLineDialog::GoToLineDialog(HWND owner, std::function<std::size_t()> lines,
                               std::function<void(std::size_t line)> chosen)
    : m_owner(owner)
    , m_lines(std::move(lines))
    , m_chosen(std::move(chosen))
{ }

GoToLineDialog::~GoToLineDialog()
{
    // The dialog keeps a plain pointer to this object for its procedure, so it must not outlive
    // the object.
    if (m_dialog)
        ::DestroyWindow(m_dialog);
}

void GoToLineDialog::Open()
{
    // Built before the branch, so a dialog already open also gets the present number of lines.
    const std::wstring prompt = L"行号(&L)（1 - " + std::to_wstring(m_lines()) + L"）：";
    if (m_dialog) {
        ::SetDlgItemTextW(m_dialog, kPromptId, prompt.c_str());
        ::SetActiveWindow(m_dialog);
        ::SetFocus(::GetDlgItem(m_dialog, kNumberId));
        ::SendDlgItemMessageW(m_dialog, kNumberId, EM_SETSEL, 0, -1);
        return;
    }
    // Without WS_VISIBLE the dialog is created hidden, and ShowWindow below brings it up once its
    // controls exist.
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
                                  | DS_CENTER,
                          L"转到行", 180, 78);
    // The order of items is the tab order. The prompt comes right before the edit so that its
    // Alt+L leads there, as a static cannot take the focus.
    dialog.Item(kStatic, SS_LEFT, kPromptId, prompt.c_str(), 7, 7, 166, 10);
    // ES_NUMBER stops other characters from being typed but not from being pasted, so Accept still
    // has to parse the text.
    dialog.Item(kEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_NUMBER, kNumberId, L"", 7, 19,
                166, 13);
    dialog.Item(kStatic, SS_LEFT, kErrorId, L"", 7, 36, 166, 10);
    dialog.Item(kButton, WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, L"确定", 69, 55, 50, 15);
    dialog.Item(kButton, WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, L"取消", 123, 55, 50, 15);
    // The last argument reaches the procedure as the lParam of WM_INITDIALOG. The template is
    // needed only during this call.
    m_dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), dialog.Get(), m_owner,
                                            GuardedDialogProcedure<Procedure>,
                                            reinterpret_cast<LPARAM>(this));
    if (!m_dialog)
        throw std::runtime_error("The dialog to go to a line cannot be opened");
    ::ShowWindow(m_dialog, SW_SHOW);
}

bool GoToLineDialog::DialogMessage(MSG &message)
{
    // A modeless dialog has no message loop of its own: Tab, Enter and Esc work in it only when
    // the program's loop passes messages through here.
    return m_dialog && ::IsDialogMessageW(m_dialog, &message);
}

std::wstring GoToLineDialog::Error() const
{
    return m_dialog ? ItemText(m_dialog, kErrorId) : std::wstring();
}

INT_PTR CALLBACK GoToLineDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE; // the focus goes to the edit, the first stop
    }
    // Null for messages that come before WM_INITDIALOG, such as WM_SETFONT; those are left to the
    // default handling.
    auto *self = reinterpret_cast<GoToLineDialog *>(::GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self || message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        self->Accept();
        return TRUE;
    // Comes from the cancel button, from Esc and from the close box of the title bar.
    case IDCANCEL:
        self->Close();
        return TRUE;
    case kNumberId:
        // A refusal stays until the number is changed.
        if (HIWORD(wParam) == EN_CHANGE)
            ::SetDlgItemTextW(dialog, kErrorId, L"");
        return TRUE;
    default:
        return FALSE;
    }
}

void GoToLineDialog::Accept()
{
    // Read once, so that the check and the range named in the refusal agree.
    const std::size_t lines = m_lines();
    const std::wstring typed = ItemText(m_dialog, kNumberId);
    const text::GoToLine chosen = text::ParseGoToLine(
            {reinterpret_cast<const char16_t *>(typed.data()), typed.size()}, lines);
    if (chosen.outcome != text::GoToLine::Outcome::Line) {
        const std::wstring error
                = chosen.outcome == text::GoToLine::Outcome::NoLines
                          ? L"没有可以转到的行。"
                          : L"请输入 1 到 " + std::to_wstring(lines) + L" 之间的行号。";
        ::SetDlgItemTextW(m_dialog, kErrorId, error.c_str());
        // The refused text is selected so that typing replaces it. Selecting sends no EN_CHANGE,
        // so the error stays until then.
        const HWND edit = ::GetDlgItem(m_dialog, kNumberId);
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        return;
    }
    // Closed first, so that `chosen` runs with the dialog gone and may open it again.
    Close();
    m_chosen(chosen.line);
}

void GoToLineDialog::Close()
{
    const HWND dialog = m_dialog;
    // Cleared before the window is destroyed, so that code run by the messages of its destruction
    // already finds the dialog closed.
    m_dialog = nullptr;
    ::DestroyWindow(dialog);
}

} // namespace tresvane::winapp
