#include "app_win/choosers.h"

#include "platform/io_error.h"

#include <algorithm>
#include <cwctype>

namespace tresvane::winapp {
namespace {

HMENU IdMenu(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

bool SameRoot(const std::wstring &path, const std::wstring &root)
{
    return path.size() >= 2 && root.size() >= 2 && std::towupper(path[0]) == std::towupper(root[0])
           && path[1] == L':';
}

std::wstring FullPath(const std::wstring &path)
{
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD n = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size)
        throw platform::IoError::FromLastError(::GetLastError());
    full.resize(n);
    return full;
}

std::wstring CurrentDirectory()
{
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    path.resize(::GetCurrentDirectoryW(size, path.data()));
    return WithoutTrailingSeparator(path);
}

} // namespace

std::wstring WithoutTrailingSeparator(std::wstring path)
{
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

DriveChooser::DriveChooser(HWND parent, int id)
    : m_combo(::CreateWindowExW(
            0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
            0, 0, 0, 0, parent, IdMenu(id), ::GetModuleHandleW(nullptr), nullptr))
{
    std::wstring strings(::GetLogicalDriveStringsW(0, nullptr), L'\0');
    strings.resize(::GetLogicalDriveStringsW(static_cast<DWORD>(strings.size()), strings.data()));
    for (std::size_t at = 0; at < strings.size();) {
        const std::size_t end = strings.find(L'\0', at);
        std::wstring root = strings.substr(at, end - at);
        at = end == std::wstring::npos ? strings.size() : end + 1;
        if (root.empty())
            continue;
        std::wstring shown = root.substr(0, 2);
        // The label only of a drive that answers at once: a floppy or an empty drive is left be.
        const UINT type = ::GetDriveTypeW(root.c_str());
        wchar_t label[MAX_PATH + 1] = {};
        if (type == DRIVE_FIXED || type == DRIVE_RAMDISK) {
            if (::GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr,
                                        nullptr, nullptr, 0)
                && label[0]) {
                shown += L" [";
                shown += label;
                shown += L"]";
            }
        }
        ::SendMessageW(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        m_roots.push_back(std::move(root));
    }
}

std::wstring DriveChooser::ChosenDrive() const
{
    const LRESULT index = ::SendMessageW(m_combo, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= m_roots.size())
        return {};
    return m_roots[static_cast<std::size_t>(index)];
}

void DriveChooser::ShowDriveOf(const std::wstring &path)
{
    for (std::size_t i = 0; i < m_roots.size(); ++i) {
        if (SameRoot(path, m_roots[i])) {
            ::SendMessageW(m_combo, CB_SETCURSEL, i, 0);
            return;
        }
    }
}

DirectoryChooser::DirectoryChooser(HWND parent, int id)
    : m_list(::CreateWindowExW(
            WS_EX_CLIENTEDGE, L"LISTBOX", L"",
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0,
            0, 0, 0, parent, IdMenu(id), ::GetModuleHandleW(nullptr), nullptr))
    , m_directory(CurrentDirectory())
{
    ::SendMessageW(m_list, LB_SETITEMHEIGHT, 0, 16);
    Fill();
}

void DirectoryChooser::Open(const std::wstring &path)
{
    const std::wstring full = WithoutTrailingSeparator(FullPath(path));
    if (!::SetCurrentDirectoryW(full.c_str()))
        throw platform::IoError::FromLastError(::GetLastError());
    m_directory = full;
    Fill();
}

void DirectoryChooser::OpenSelected()
{
    const LRESULT index = ::SendMessageW(m_list, LB_GETCURSEL, 0, 0);
    if (index >= 0 && static_cast<std::size_t>(index) < m_paths.size())
        Open(m_paths[static_cast<std::size_t>(index)]);
}

void DirectoryChooser::SetDrive(const std::wstring &root)
{
    // "D:" names the current directory the process keeps for drive D:.
    std::wstring path = FullPath(root.substr(0, 2));
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        path = root;
    Open(path);
}

void DirectoryChooser::Fill()
{
    ::SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    m_paths.clear();
    const auto add = [this](std::size_t depth, const std::wstring &name, const std::wstring &path) {
        const std::wstring shown = std::wstring(depth * 2, L' ') + name;
        ::SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        m_paths.push_back(path);
    };
    // The path: the root, then one row for each folder down to the directory.
    std::size_t depth = 0;
    std::size_t start = m_directory.find(L'\\');
    add(depth++, m_directory.substr(0, start + 1), m_directory.substr(0, start + 1));
    while (start != std::wstring::npos && start + 1 < m_directory.size()) {
        const std::size_t end = m_directory.find(L'\\', start + 1);
        const std::wstring path = m_directory.substr(0, end);
        add(depth++, path.substr(start + 1), path);
        start = end;
    }
    const LRESULT current = static_cast<LRESULT>(m_paths.size()) - 1;
    // Its subfolders, in name order; hidden and system folders are left out.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found {};
    const std::wstring prefix = m_directory.back() == L'\\' ? m_directory : m_directory + L'\\';
    const HANDLE search = ::FindFirstFileExW((prefix + L'*').c_str(), FindExInfoBasic, &found,
                                             FindExSearchLimitToDirectories, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                && !(found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
                && name != L"." && name != L"..") {
                names.push_back(name);
            }
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring &a, const std::wstring &b) {
        return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    for (const std::wstring &name : names)
        add(depth, name, prefix + name);
    ::SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    ::SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_list, nullptr, TRUE);
}

} // namespace tresvane::winapp
