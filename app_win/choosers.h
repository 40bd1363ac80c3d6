#pragma once

#include "platform/codepage.h"

#include <string>
#include <vector>
#include <windows.h>

namespace tresvane::winapp {

// The drive chooser: a drop-down list of the drives GetLogicalDriveStringsW gives, each shown as
// its root and, where the drive is ready, its volume label.
class DriveChooser
{
public:
    DriveChooser(HWND parent, int id);

    HWND Handle() const noexcept { return m_combo; }
    // The root ("C:\") of the chosen drive; empty when there is none.
    std::wstring ChosenDrive() const;
    // Shows the drive of `path` as the chosen one, without a change notification.
    void ShowDriveOf(const std::wstring &path);

private:
    HWND m_combo;
    std::vector<std::wstring> m_roots;
};

// The directory chooser: a list of the current directory's path, one folder a row, indented by
// depth, followed by its subfolders. Opening a row (double-click or Enter) makes its directory
// the process's current directory and the chooser's directory; a single click only highlights.
class DirectoryChooser
{
public:
    DirectoryChooser(HWND parent, int id);

    HWND Handle() const noexcept { return m_list; }
    // The chosen directory: a drive root with its backslash (C:\), any other directory without.
    const std::wstring &Directory() const noexcept { return m_directory; }
    // Opens `path`: makes it the process's current directory and shows it. Raises
    // platform::IoError when it cannot be entered; the chooser and the current directory then
    // stay as they were.
    void Open(const std::wstring &path);
    // Opens the highlighted row.
    void OpenSelected();
    // Opens the current directory of drive `root` ("D:\"), as the process keeps it for each
    // drive. Raises platform::IoError (I/O error 21 for a drive that is not ready); the chooser
    // then keeps its directory.
    void SetDrive(const std::wstring &root);

private:
    void Fill();

    HWND m_list;
    std::wstring m_directory;
    std::vector<std::wstring> m_paths; // the directory each row opens
};

// `path` without a trailing backslash, except for a drive root ("C:\").
std::wstring WithoutTrailingSeparator(std::wstring path);

} // namespace tresvane::winapp
