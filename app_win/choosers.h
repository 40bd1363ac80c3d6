#pragma once

#include "app_win/type_to_find.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <windows.h>

namespace tresvane::winapp {

// A drive as the drive chooser offers it.
struct Drive
{
    std::wstring root; // "C:\"
    UINT type = DRIVE_UNKNOWN; // as GetDriveTypeW gives it
    std::wstring label; // the volume label; empty when it has none or was not read

    bool operator==(const Drive &) const = default;
};

// The drives of the system in GetLogicalDriveStringsW's order, each with its type and, for a fixed
// or RAM drive, its volume label. Removable, optical and network drives are not asked for their
// label: an empty or slow drive would hold the window up.
std::vector<Drive> ListDrives();

// The text the drive chooser shows for a drive: its letter and colon, then its label in brackets
// when it has one ("C: [系统]").
std::wstring DriveCaption(const Drive &drive);

// The drive chooser: an owner-drawn drop-down list of the drives, each shown with the shell's
// icon for it and its caption.
class DriveChooser
{
public:
    // Makes the drop-down list, a child of `parent` with the id `id`, offering the system's
    // drives.
    DriveChooser(HWND parent, int id);
    ~DriveChooser();
    DriveChooser(const DriveChooser &) = delete;
    DriveChooser &operator=(const DriveChooser &) = delete;

    HWND Handle() const noexcept { return m_combo; }
    // Offers `drives` instead, keeping the chosen drive chosen where it is still offered, without
    // a change notification.
    void SetDrives(std::vector<Drive> drives);
    // Offers the system's drives again (a drive was added or removed).
    void Refresh() { SetDrives(ListDrives()); }
    const std::vector<Drive> &Drives() const noexcept { return m_drives; }
    // The root ("C:\") of the chosen drive; empty when there is none.
    std::wstring ChosenDrive() const;
    // Shows the drive of `path` as the chosen one, without a change notification.
    void ShowDriveOf(const std::wstring &path);

    // Sizes the list's rows and loads the icons for `dpi` dots per inch.
    void SetDpi(UINT dpi);
    // The icon drawn for the drive of row `row` (null when the shell has none).
    HICON IconOf(std::size_t row) const noexcept
    {
        return row < m_icons.size() ? m_icons[row] : nullptr;
    }
    // Draws one row of the list or the box, as the list asks its parent with WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT &item) const;

private:
    void LoadIcons();
    void FreeIcons();

    HWND m_combo;
    std::vector<Drive> m_drives;
    std::vector<HICON> m_icons; // one per drive, at the size for m_dpi
    UINT m_dpi = 96;
};

// The directory chooser: an owner-drawn list of the current directory's path, one folder a row
// under an open folder's icon and indented by its depth, followed by its subfolders under a closed
// folder's icon. Opening a row (double-click or Enter) makes its directory the process's current
// directory and the chooser's directory; a single click or the arrow keys only highlight. Typing
// the first letters of a name highlights the next row that begins with them.
class DirectoryChooser
{
public:
    // How far each level of the tree is indented, in pixels at 96 dots per inch.
    static constexpr int kIndent = 10;
    // The height of a row at 96 dots per inch.
    static constexpr int kItemHeight = 16;

    DirectoryChooser(HWND parent, int id);
    ~DirectoryChooser();
    DirectoryChooser(const DirectoryChooser &) = delete;
    DirectoryChooser &operator=(const DirectoryChooser &) = delete;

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
    // drive. Raises platform::IoError: I/O error 21 for a drive that is not ready (or has no
    // root), "File access denied" for one the user may not enter; the chooser and the process's
    // current directory then keep theirs.
    void SetDrive(const std::wstring &root);

    // The directory row `row` opens, its depth in the tree (the root is 0) and whether it is
    // drawn as an open folder (the path's rows) or a closed one (the subfolders).
    const std::wstring &PathOf(std::size_t row) const { return m_rows[row].path; }
    std::size_t DepthOf(std::size_t row) const { return m_rows[row].depth; }
    bool IsOpenFolder(std::size_t row) const { return m_rows[row].open; }
    std::size_t RowCount() const noexcept { return m_rows.size(); }

    // Sizes the rows and loads the icons for `dpi` dots per inch.
    void SetDpi(UINT dpi);
    // The icons drawn for open and closed folders (null when the shell has none).
    HICON OpenFolderIcon() const noexcept { return m_openIcon; }
    HICON ClosedFolderIcon() const noexcept { return m_closedIcon; }
    // Draws one row, as the list asks its parent with WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT &item) const;

    // Where type-to-find takes the time of a typed letter from: the message's time, unless a test
    // sets its own clock.
    void SetClock(std::function<std::uint32_t()> clock) { m_clock = std::move(clock); }

private:
    struct Row
    {
        std::wstring path;
        std::wstring name;
        std::size_t depth = 0;
        bool open = false;
    };

    // The list's messages before its own procedure: typed letters find rows.
    static LRESULT ListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                               DWORD_PTR self);
    void Fill();
    void TypeLetter(wchar_t letter);
    void FreeIcons();

    HWND m_list;
    std::wstring m_directory;
    std::vector<Row> m_rows;
    std::vector<std::wstring> m_names; // the rows' names, for type-to-find
    TypeToFind m_find;
    std::function<std::uint32_t()> m_clock;
    HICON m_openIcon = nullptr;
    HICON m_closedIcon = nullptr;
    UINT m_dpi = 96;
};

// `path` without a trailing backslash, except for a drive root ("C:\").
std::wstring WithoutTrailingSeparator(std::wstring path);

} // namespace tresvane::winapp
