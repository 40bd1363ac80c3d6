#include "app_win/error_report.h"

#include "app_win/save_dialog.h"
#include "platform/codepage.h"
#include "platform/io_error.h"

namespace tresvane::winapp {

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
    return dialogs;
}

Dialogs &CurrentDialogs()
{
    static Dialogs dialogs = RealDialogs();
    return dialogs;
}

std::wstring ProgramTitle(const std::wstring &programFilePath)
{
    std::wstring name = programFilePath.substr(programFilePath.find_last_of(L"\\/:") + 1);
    name = name.substr(0, name.find(L'.'));
    if (name.size() > 1)
        ::CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

std::wstring ApplicationTitle()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return ProgramTitle(path);
}

void ReportError(const std::string &message)
{
    const std::wstring shown = platform::NativeFromUtf8(platform::WithFullStop(message));
    CurrentDialogs().showError(::GetActiveWindow(), ApplicationTitle(), shown);
}

void ReportError(const std::exception &error)
{
    ReportError(std::string(error.what()));
}

} // namespace tresvane::winapp
