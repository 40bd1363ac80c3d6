// tresvane.exe: the window on Windows. Its command line is "tresvane [DIR]": the directory
// chooser opens DIR at start (default: the current directory).

#include "app_win/choosers.h"
#include "app_win/error_report.h"
#include "app_win/tfmain.h"
#include "platform/codepage.h"
#include "platform/path.h"

#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int show)
{
    using namespace tresvane;
    const INITCOMMONCONTROLSEX classes {sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&classes);
    // OLE for the thread of the window: the maker's page pane hosts the browser in place, and
    // the output view takes drops through OLE drag and drop.
    const bool com = SUCCEEDED(::OleInitialize(nullptr));
    int status = 1;
    winapp::Guarded([&] {
        winapp::TFMain window;
        int argc = 0;
        LPWSTR *argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
        if (argv && argc > 1) {
            const std::wstring directory = argv[1];
            winapp::Guarded([&] {
                window.Directories().Open(
                        platform::AbsoluteDirectory(platform::Utf8FromNative(directory)));
                window.Drives().ShowDriveOf(window.Directories().Directory());
            });
        }
        ::LocalFree(argv);
        ::ShowWindow(window.Handle(), show);
        status = window.Run();
    });
    if (com)
        ::OleUninitialize();
    return status;
}
