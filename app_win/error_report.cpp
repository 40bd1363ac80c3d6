// The window's dialogs on Windows and its error report: the system's boxes and the save dialog,
// replaceable by tests, and the error box captioned with the program's title.

#include "app_win/error_report.h"

#include "app_win/save_dialog.h"
#include "platform/codepage.h"
#include "session/messages.h"

#include <commctrl.h>

namespace tresvane::winapp {
namespace {

// The question about unsaved edits with buttons named by what they do, through the task dialog
// of the common controls 6 (looked up, since an older library lacks it); with 是, 否 and 取消
// where there is none.
UnsavedEditsAnswer AskUnsavedEdits(HWND owner, const std::wstring &question)
{
    using TaskDialogFunction = HRESULT(WINAPI *)(const TASKDIALOGCONFIG *, int *, int *, BOOL *);
    // Finds the library only if the process has already loaded it, and adds no reference, so there
    // is nothing to free.
    const HMODULE library = ::GetModuleHandleW(L"comctl32.dll");
    const auto taskDialog = library ? reinterpret_cast<TaskDialogFunction>(reinterpret_cast<void *>(
                                    ::GetProcAddress(library, "TaskDialogIndirect")))
                                    : nullptr;
    const std::wstring title = ApplicationTitle();
    if (taskDialog) {
        const std::wstring save = platform::NativeFromUtf8(session::kSaveEditsAnswer);
        const std::wstring discard = platform::NativeFromUtf8(session::kDiscardEditsAnswer);
        // The buttons carry the message box's ids, so both ways of asking are read alike. The
        // array and the strings it points to must live until the call returns.
        const TASKDIALOG_BUTTON buttons[] = {{IDYES, save.c_str()}, {IDNO, discard.c_str()}};
        TASKDIALOGCONFIG config {};
        config.cbSize = sizeof config;
        config.hwndParent = owner;
        config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
        config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
        config.pszWindowTitle = title.c_str();
        config.pszMainIcon = TD_WARNING_ICON;
        config.pszContent = question.c_str();
        config.cButtons = static_cast<UINT>(std::size(buttons));
        config.pButtons = buttons;
        config.nDefaultButton = IDYES;
        int pressed = IDCANCEL;
        // A failed call falls through to the message box, so the question is still asked.
        if (SUCCEEDED(taskDialog(&config, &pressed, nullptr, nullptr)))
            return pressed == IDYES  ? UnsavedEditsAnswer::Save
                   : pressed == IDNO ? UnsavedEditsAnswer::Discard
                                     : UnsavedEditsAnswer::Cancel;
    }
    switch (::MessageBoxW(owner, question.c_str(), title.c_str(),
                          MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return UnsavedEditsAnswer::Save;
    case IDNO:
        return UnsavedEditsAnswer::Discard;
    // Also reached when the box could not be shown (result 0), so a failure neither saves nor
    // discards.
    default:
        return UnsavedEditsAnswer::Cancel;
    }
}

} // namespace

Dialogs RealDialogs()
{
    Dialogs dialogs;
    dialogs.showError = [](HWND owner, const std::wstring &caption, const std::wstring &message) {
        ::MessageBoxW(owner, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    };
    dialogs.askSaveFileName = [](HWND owner, const std::wstring &previous) {
        return AskSaveFileName(owner, previous);
    };
    dialogs.confirm = [](HWND owner, const std::wstring &question) {
        return ::MessageBoxW(owner, question.c_str(), ApplicationTitle().c_str(),
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
               == IDYES;
    };
    dialogs.inform = [](HWND owner, const std::wstring &message) {
        ::MessageBoxW(owner, message.c_str(), ApplicationTitle().c_str(),
                      MB_OK | MB_ICONINFORMATION);
    };
    dialogs.askUnsavedEdits = AskUnsavedEdits;
    return dialogs;
}

Dialogs &CurrentDialogs()
{
    static Dialogs dialogs = RealDialogs();
    return dialogs;
}

std::wstring ProgramTitle(const std::wstring &programFilePath)
{
    return platform::NativeFromUtf8(
            session::ProgramTitle(platform::Utf8FromNative(programFilePath)));
}

std::wstring ApplicationTitle()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A result equal to the room means the path was cut, so the room doubles (260, 520 and so
        // on) and the call is repeated. A failure gives 0 and thus an empty title.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return ProgramTitle(path);
}

void ReportError(std::string_view message)
{
    const std::wstring shown = platform::NativeFromUtf8(session::ReportedMessage(message));
    CurrentDialogs().showError(::GetActiveWindow(), ApplicationTitle(), shown);
}

void ReportError(const std::exception &error)
{
    ReportError(std::string_view(error.what()));
}

} // namespace tresvane::winapp
