// The system's save dialog on Windows (IFileSaveDialog), offering the previous file.

#include "app_win/save_dialog.h"

#include "app_win/com_support.h"

#include <shobjidl.h>

namespace tresvane::winapp {

// Creates the shell's dialog, seeds it with the previous folder and name, and waits in Show until
// the user is done. A failure to create the dialog or to read its result returns the same empty
// string as a cancel.
std::wstring AskSaveFileName(HWND owner, const std::wstring &previous)
{
    // The apartment the shell's dialogs need.
    const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ComPtr<IFileSaveDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileSaveDialog,
                                  reinterpret_cast<void **>(dialog.Receive())))) {
        return {};
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // The window asks before a replace itself; a name is taken as typed.
    dialog->SetOptions((options & ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT))
                       | FOS_FORCEFILESYSTEM);
    if (!previous.empty()) {
        const std::size_t slash = previous.find_last_of(L'\\');
        // For "C:\a.txt" the slash is at 2 and three characters are kept, since "C:" alone means
        // the drive's current folder; "C:\d\a.txt" gives "C:\d".
        const std::wstring folder = previous.substr(0, slash == 2 ? 3 : slash);
        ComPtr<IShellItem> folderItem;
        if (slash != std::wstring::npos
            && SUCCEEDED(::SHCreateItemFromParsingName(
                    folder.c_str(), nullptr, IID_IShellItem,
                    reinterpret_cast<void **>(folderItem.Receive())))) {
            dialog->SetFolder(folderItem.Get());
        }
        // Without a backslash, npos + 1 wraps to 0 and the whole string is the name.
        dialog->SetFileName(previous.substr(slash + 1).c_str());
    }
    if (FAILED(dialog->Show(owner)))
        return {};
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.Receive())))
        return {};
    PWSTR path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return {};
    // Copied first, because the shell's buffer is the caller's to free.
    std::wstring chosen(path);
    ::CoTaskMemFree(path);
    return chosen;
}

} // namespace tresvane::winapp
