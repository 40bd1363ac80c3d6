// The drive and directory choosers on Windows: the drives and the folders as owner-drawn rows
// under the shell's icons, opening a folder, each drive's current directory and type-to-find.

#include "app_win/choosers.h"

#include "app_win/dpi.h"
#include "app_win/owned_window.h"
#include "platform/io_error.h"
#include "session/directory_rules.h"

#include <algorithm>
#include <commctrl.h>
#include <cwctype>
#include <shellapi.h>

namespace tresvane::winapp {
namespace {

// The icons' size at 96 dots per inch, and the space around them.
constexpr int kIconSize = 16;
constexpr int kIconMargin = 2;
constexpr int kTextGap = 4;
// The drop-down's box is 19 pixels high at 96 dots per inch: its row and the frame round it.
constexpr int kDriveBoxRowHeight = 13;

// CreateWindowExW takes a child window's id in its menu parameter. The cast through INT_PTR first
// widens the int to the size of a pointer.
HMENU IdMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// Only the drive letter, in either case, and the path's colon are compared, so "d:\work" matches
// the root "D:\". A network path such as "\\server\share" has no colon in second place and matches
// no drive.
bool SameRoot(const std::wstring &path, const std::wstring &root)
{
    return path.size() >= 2 && root.size() >= 2 && std::towupper(path[0]) == std::towupper(root[0])
           && path[1] == L':';
}

std::wstring FullPath(const std::wstring &path)
{
    // With no buffer the call returns the size needed with the terminator; the second call returns
    // the length without it. For "C:\a" that is 5, then 4.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // A result of at least `size` means the buffer was too small after all, so `full` holds no
    // usable path. Zero is a plain failure.
    if (n == 0 || n >= size)
        throw platform::IoError::FromLastError(::GetLastError());
    full.resize(n);
    return full;
}

std::wstring CurrentDirectory()
{
    // As in FullPath, the first result counts the terminator and the second does not, so the inner
    // resize cuts it off.
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    path.resize(::GetCurrentDirectoryW(size, path.data()));
    return WithoutTrailingSeparator(path);
}

// The shell's icon for `path` at `size` pixels (the small icon up to 16 pixels, else the large
// one, which is drawn smaller rather than a small one drawn larger). With `attributes` the path
// is not looked at: the icon is the one for such attributes.
HICON ShellIcon(const std::wstring &path, DWORD attributes, UINT flags, int size)
{
    flags |= SHGFI_ICON | (size <= kIconSize ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    if (attributes)
        flags |= SHGFI_USEFILEATTRIBUTES;
    SHFILEINFOW info {};
    if (!::SHGetFileInfoW(path.c_str(), attributes, &info, sizeof info, flags))
        return nullptr;
    // The caller owns this icon and has to release it with DestroyIcon, which the FreeIcons
    // methods of both choosers do.
    return info.hIcon;
}

// Fills an owner-drawn row's background, draws `icon` at `left` and `text` after it, in the
// colours of its state.
void DrawRow(const DRAWITEMSTRUCT &item, int left, HICON icon, const std::wstring &text, UINT dpi)
{
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(dc, &area, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int iconSize = ScaleToDpi(kIconSize, dpi);
    const int height = static_cast<int>(area.bottom - area.top);
    // The icon shrinks to fit a lower row and is centred in a higher one: a 16-pixel icon is drawn
    // 13 by 13 in a row of 13, and 2 pixels down in a row of 20.
    const int drawn = std::min(iconSize, height);
    if (icon) {
        ::DrawIconEx(dc, left, static_cast<int>(area.top) + (height - drawn) / 2, icon, drawn,
                     drawn, 0, nullptr, DI_NORMAL);
    }
    RECT textArea = area;
    // The text is placed by the full icon size, not the drawn one, so captions line up even where
    // the icon was shrunk or is null.
    textArea.left = left + iconSize + ScaleToDpi(kTextGap, dpi);
    // Transparent mode keeps the text from painting its own background over the fill. The old mode
    // and colour are put back below because the device context belongs to the control that asked
    // for the drawing.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour
            = ::SetTextColor(dc, ::GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT
                                               : selected                      ? COLOR_HIGHLIGHTTEXT
                                                                               : COLOR_WINDOWTEXT));
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textArea,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    // The focus rectangle comes last so that the fill does not cover it. ODS_NOFOCUSRECT is set
    // while the system hides keyboard cues.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT))
        ::DrawFocusRect(dc, &area);
}

} // namespace

std::wstring WithoutTrailingSeparator(std::wstring path)
{
    // Three is the length of "C:\", so a root keeps its backslash, while "C:\a\\" loses both of
    // its trailing ones and becomes "C:\a".
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

std::vector<Drive> ListDrives()
{
    std::vector<Drive> drives;
    // The system returns the roots one after another, each ended by a null, with one more null
    // after the last.
    std::wstring strings(::GetLogicalDriveStringsW(0, nullptr), L'\0');
    strings.resize(::GetLogicalDriveStringsW(static_cast<DWORD>(strings.size()), strings.data()));
    for (std::size_t at = 0; at < strings.size();) {
        const std::size_t end = strings.find(L'\0', at);
        Drive drive;
        drive.root = strings.substr(at, end - at);
        // Steps over the null: with two drives, "C:\" ends at 3 and the next root starts at 4.
        // Without a further null the rest of the string is the last entry and the loop ends.
        at = end == std::wstring::npos ? strings.size() : end + 1;
        if (drive.root.empty())
            continue;
        drive.type = ::GetDriveTypeW(drive.root.c_str());
        wchar_t label[MAX_PATH + 1] = {};
        if ((drive.type == DRIVE_FIXED || drive.type == DRIVE_RAMDISK)
            && ::GetVolumeInformationW(drive.root.c_str(), label, MAX_PATH + 1, nullptr, nullptr,
                                       nullptr, nullptr, 0)) {
            // A volume that cannot be read leaves the label empty, and the drive is still listed.
            drive.label = label;
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::wstring DriveCaption(const Drive &drive)
{
    std::wstring caption = drive.root.substr(0, 2);
    if (!drive.label.empty())
        caption += L" [" + drive.label + L"]";
    return caption;
}

DriveChooser::DriveChooser(HWND parent, int id)
    : m_combo(::CreateWindowExW(0, L"COMBOBOX", L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST
                                        | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                0, 0, 0, 0, parent, IdMenu(id), ::GetModuleHandleW(nullptr),
                                nullptr))
{
    // SetDpi goes first because SetDrives loads the icons at m_dpi. There are no drives yet, so
    // this first call loads none.
    SetDpi(kDesignDpi);
    SetDrives(ListDrives());
}

// Only the icons are released here; the combo box is a child window and goes with its parent.
DriveChooser::~DriveChooser()
{
    FreeIcons();
}

void DriveChooser::SetDrives(std::vector<Drive> drives)
{
    // Read before m_drives is replaced, since ChosenDrive looks up the list's index in m_drives.
    const std::wstring chosen = ChosenDrive();
    m_drives = std::move(drives);
    ::SendMessageW(m_combo, CB_RESETCONTENT, 0, 0);
    // Row numbers must equal indexes into m_drives, as ChosenDrive, IconOf and Draw rely on it.
    // The combo box must therefore not sort its entries.
    for (const Drive &drive : m_drives) {
        // The texts are kept for the system (screen readers); the rows are drawn from m_drives.
        const std::wstring caption = DriveCaption(drive);
        ::SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    }
    LoadIcons();
    // If the chosen drive is gone, ShowDriveOf finds no match and nothing is chosen, because the
    // reset cleared the selection.
    if (!chosen.empty())
        ShowDriveOf(chosen);
}

std::wstring DriveChooser::ChosenDrive() const
{
    const LRESULT index = ::SendMessageW(m_combo, CB_GETCURSEL, 0, 0);
    // The index is CB_ERR, which is negative, when no row is chosen.
    if (index < 0 || static_cast<std::size_t>(index) >= m_drives.size())
        return {};
    return m_drives[static_cast<std::size_t>(index)].root;
}

void DriveChooser::ShowDriveOf(const std::wstring &path)
{
    // When no drive matches, the present choice stays as it is.
    for (std::size_t i = 0; i < m_drives.size(); ++i) {
        if (SameRoot(path, m_drives[i].root)) {
            ::SendMessageW(m_combo, CB_SETCURSEL, i, 0);
            return;
        }
    }
}

void DriveChooser::SetDpi(UINT dpi)
{
    // Set before LoadIcons, which reads it. Of the two heights below, index -1 stands for the
    // closed box and 0 for the rows of the open list.
    m_dpi = dpi;
    ::SendMessageW(m_combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   ScaleToDpi(kDriveBoxRowHeight, dpi));
    ::SendMessageW(m_combo, CB_SETITEMHEIGHT, 0, ScaleToDpi(kIconSize, dpi));
    LoadIcons();
}

void DriveChooser::LoadIcons()
{
    FreeIcons();
    const int size = ScaleToDpi(kIconSize, m_dpi);
    for (const Drive &drive : m_drives) {
        HICON icon = ShellIcon(drive.root, 0, 0, size);
        // A drive the shell does not know (gone since it was listed): a folder's icon.
        if (!icon)
            icon = ShellIcon(drive.root, FILE_ATTRIBUTE_DIRECTORY, 0, size);
        // A null icon is stored too, so that m_icons keeps one entry for each drive and the row
        // numbers still fit.
        m_icons.push_back(icon);
    }
    ::InvalidateRect(m_combo, nullptr, TRUE);
}

void DriveChooser::FreeIcons()
{
    for (const HICON icon : m_icons) {
        if (icon)
            ::DestroyIcon(icon);
    }
    // Emptying the list keeps a later call, such as the destructor's, from destroying the same
    // icons twice.
    m_icons.clear();
}

void DriveChooser::Draw(const DRAWITEMSTRUCT &item) const
{
    const std::size_t row = item.itemID;
    // The box asks to be drawn with item -1 when no drive is chosen; it is then just cleared.
    if (item.itemID == static_cast<UINT>(-1) || row >= m_drives.size()) {
        RECT area = item.rcItem;
        ::FillRect(item.hDC, &area, ::GetSysColorBrush(COLOR_WINDOW));
        return;
    }
    DrawRow(item, static_cast<int>(item.rcItem.left) + ScaleToDpi(kIconMargin, m_dpi), IconOf(row),
            DriveCaption(m_drives[row]), m_dpi);
}

DirectoryChooser::DirectoryChooser(HWND parent, int id)
    : m_list(::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY
                                       | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                               0, 0, 0, 0, parent, IdMenu(id), ::GetModuleHandleW(nullptr),
                               nullptr))
    , m_directory(CurrentDirectory())
{
    ::SetWindowSubclass(m_list, GuardedSubclass<ListMessage>, 1, reinterpret_cast<DWORD_PTR>(this));
    // m_directory is already set from the process's current directory, so Fill can show it without
    // entering it through Open.
    SetDpi(kDesignDpi);
    Fill();
}

// The subclass holds a pointer to this object, so it has to be removed before the object goes,
// while the list window may live on.
DirectoryChooser::~DirectoryChooser()
{
    ::RemoveWindowSubclass(m_list, GuardedSubclass<ListMessage>, 1);
    FreeIcons();
}

LRESULT DirectoryChooser::ListMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                      DWORD_PTR self)
{
    // Printable characters find rows; control characters (Enter, Tab, Esc) go on as they came.
    if (message == WM_CHAR && wParam >= L' ' && wParam != 0x7F) {
        // The message ends here. Passed on, it would also start the list box's own search by
        // letter and move the highlight again.
        reinterpret_cast<DirectoryChooser *>(self)->TypeLetter(static_cast<wchar_t>(wParam));
        return 0;
    }
    return ::DefSubclassProc(list, message, wParam, lParam);
}

void DirectoryChooser::TypeLetter(wchar_t letter)
{
    const std::uint32_t time = m_clock ? m_clock() : static_cast<std::uint32_t>(::GetMessageTime());
    const int current = static_cast<int>(::SendMessageW(m_list, LB_GETCURSEL, 0, 0));
    // `current` is -1 when nothing is highlighted. The result indexes m_names, which Fill keeps
    // parallel to the rows; a negative one leaves the highlight alone.
    const int row = m_find.Type(letter, time, current, m_names);
    if (row >= 0)
        ::SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void DirectoryChooser::Open(const std::wstring &path)
{
    // The path is made absolute before the current directory changes, as a relative one depends on
    // it. `path` may also refer to a string inside m_rows (OpenSelected passes one), which Fill
    // destroys, so only the copy `full` may be used from here on.
    const std::wstring full = WithoutTrailingSeparator(FullPath(path));
    if (!::SetCurrentDirectoryW(full.c_str()))
        throw platform::IoError::FromLastError(::GetLastError());
    // The current directory of its drive, as the system's shell keeps it ("=C:"), which a
    // drive's letter alone ("C:") names.
    if (full.size() >= 2 && full[1] == L':') {
        // Opening "D:\work" sets "=D:" to "D:\work", which is what SetDrive later gets back when
        // it resolves "D:".
        const std::wstring variable = L"=" + full.substr(0, 2);
        ::SetEnvironmentVariableW(variable.c_str(), full.c_str());
    }
    // Changed only once the directory has been entered, so a refused path leaves the chooser as it
    // was.
    m_directory = full;
    Fill();
}

void DirectoryChooser::OpenSelected()
{
    const LRESULT index = ::SendMessageW(m_list, LB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < m_rows.size())
        Open(m_rows[static_cast<std::size_t>(index)].path);
}

void DirectoryChooser::SetDrive(const std::wstring &root)
{
    // "D:" names the current directory the process keeps for drive D:.
    std::wstring current;
    try {
        // The root is cut to "D:" because "D:\" would resolve to the root itself and not to the
        // drive's current directory.
        current = FullPath(root.substr(0, 2));
    } catch (const platform::IoError &) {
        // The drive's root is tried.
    }
    // A null first argument tells that no current directory could be resolved. The lambda makes
    // whichever directory is opened go through Open, with its errors and its refill of the list.
    session::OpenDrive(current.empty() ? nullptr : &current, root,
                       [this](const std::wstring &path) { Open(path); });
}

void DirectoryChooser::SetDpi(UINT dpi)
{
    m_dpi = dpi;
    ::SendMessageW(m_list, LB_SETITEMHEIGHT, 0, ScaleToDpi(kItemHeight, dpi));
    FreeIcons();
    const int size = ScaleToDpi(kIconSize, dpi);
    // The name "folder" need not exist: with attributes given, the shell answers for folders in
    // general.
    m_openIcon = ShellIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY, SHGFI_OPENICON, size);
    m_closedIcon = ShellIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY, 0, size);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

void DirectoryChooser::FreeIcons()
{
    for (HICON *icon : {&m_openIcon, &m_closedIcon}) {
        if (*icon)
            ::DestroyIcon(*icon);
        *icon = nullptr;
    }
}

void DirectoryChooser::Draw(const DRAWITEMSTRUCT &item) const
{
    const std::size_t row = item.itemID;
    if (item.itemID == static_cast<UINT>(-1) || row >= m_rows.size()) {
        RECT area = item.rcItem;
        ::FillRect(item.hDC, &area, ::GetSysColorBrush(COLOR_WINDOW));
        // An empty list with the focus still shows where the focus is.
        if (item.itemState & ODS_FOCUS)
            ::DrawFocusRect(item.hDC, &area);
        return;
    }
    const Row &shown = m_rows[row];
    // At 96 dots per inch a row of depth 2 starts 2 + 2 * 10 = 22 pixels from the left edge.
    const int left = static_cast<int>(item.rcItem.left) + ScaleToDpi(kIconMargin, m_dpi)
                     + static_cast<int>(shown.depth) * ScaleToDpi(kIndent, m_dpi);
    DrawRow(item, left, shown.open ? m_openIcon : m_closedIcon, shown.name, m_dpi);
}

// Rebuilds the rows from m_directory, which must not be empty. Redrawing is off meanwhile, so it
// has to be turned on again and the list invalidated at the end, or the new rows would not show.
void DirectoryChooser::Fill()
{
    ::SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    m_rows.clear();
    m_names.clear();
    // The one place that adds a row, so that the list box, m_rows and m_names stay in step.
    const auto add = [this](std::size_t depth, const std::wstring &name, const std::wstring &path,
                            bool open) {
        ::SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        m_rows.push_back({path, name, depth, open});
        m_names.push_back(name);
    };
    // The path: the root, then one row for each folder down to the directory.
    std::size_t depth = 0;
    std::size_t start = m_directory.find(L'\\');
    add(depth++, m_directory.substr(0, start + 1), m_directory.substr(0, start + 1), true);
    // For "C:\a\b" the root row is followed by "a" with path "C:\a" and "b" with path "C:\a\b";
    // then no backslash is left and the loop ends. For "C:\" it does not run at all.
    while (start != std::wstring::npos && start + 1 < m_directory.size()) {
        const std::size_t end = m_directory.find(L'\\', start + 1);
        const std::wstring path = m_directory.substr(0, end);
        add(depth++, path.substr(start + 1), path, true);
        start = end;
    }
    // The directory's own row, the last of the path, taken before the subfolders are added: 2 for
    // "C:\a\b".
    const LRESULT current = static_cast<LRESULT>(m_rows.size()) - 1;
    // Its subfolders, in name order; hidden and system folders are left out.
    const std::wstring prefix = m_directory.back() == L'\\' ? m_directory : m_directory + L'\\';
    std::vector<std::wstring> names = session::ChooserSubdirectories(m_directory);
    // An ordinal comparison without regard to case, so the order does not depend on the user's
    // language.
    std::sort(names.begin(), names.end(), [](const std::wstring &a, const std::wstring &b) {
        return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    // `depth` is now one more than that of the directory's row, so its subfolders are indented one
    // step further. `prefix` ends in a single backslash for a root as well.
    for (const std::wstring &name : names)
        add(depth, name, prefix + name, false);
    ::SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    ::SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

} // namespace tresvane::winapp
