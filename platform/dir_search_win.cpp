// Directories on Windows: opened by handle, read with GetFileInformationByHandleEx, identified by
// volume serial number and file index.

#include "platform/dir_search.h"
#include "platform/win_util.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <windows.h>

namespace tresvane::platform {
namespace {

// The extended-length paths the directories are opened by have room for 32,767 UTF-16 units,
// of which the "\\?\UNC\" prefix takes up to eight and the terminating null one.
constexpr std::size_t kMaxPath = 32767 - 8 - 1;

constexpr DWORD kDirectoryAccess
        = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens a directory by its full path with the rights the walk needs: listing needs read
// permission, entering the directory's children search permission. `flags` adds to
// FILE_FLAG_BACKUP_SEMANTICS, which opening a directory needs.
HANDLE OpenHandle(const std::wstring &fullPath, DWORD flags)
{
    return ::CreateFileW(win::ExtendedPath(fullPath).c_str(), kDirectoryAccess, kShareAll, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// Opens the directory at `fullPath`, following links, and reads its identity with
// GetFileInformationByHandle, which asks the volume for its serial number.
HANDLE OpenDirectoryHandle(const std::wstring &fullPath, DirectoryId &id)
{
    if (fullPath.size() > kMaxPath)
        throw PathTooLongError();
    const HANDLE h = OpenHandle(fullPath, 0);
    if (h == INVALID_HANDLE_VALUE)
        throw IoError::FromLastError(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(h, &info)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(h);
        throw IoError::FromLastError(error);
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ::CloseHandle(h);
        throw IoError::FromLastError(ERROR_DIRECTORY);
    }
    id.volume = info.dwVolumeSerialNumber;
    id.index = std::uint64_t {info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return h;
}

// NtQueryInformationFile, looked up once in ntdll, which every process has loaded.
using QueryInformationFile = LONG(NTAPI *)(HANDLE, void *, void *, ULONG, int);

QueryInformationFile QueryInformation()
{
    static const auto kQuery = reinterpret_cast<QueryInformationFile>(reinterpret_cast<void *>(
            ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
    return kQuery;
}

// The file index of an open file (FileInternalInformation), without the volume's serial number:
// nullopt when the system does not tell it.
std::optional<std::uint64_t> FileIndex(HANDLE h)
{
    const QueryInformationFile query = QueryInformation();
    if (!query)
        return std::nullopt;
    constexpr int kFileInternalInformation = 6;
    struct
    {
        void *pointer; // IO_STATUS_BLOCK: the status (or a pointer) and the bytes returned
        ULONG_PTR information;
    } status {};
    std::int64_t index = 0;
    if (query(h, &status, &index, sizeof index, kFileInternalInformation) < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(index);
}

// Opens the child directory at `fullPath` of a directory of the volume `parentVolume`.
//
// A directory lies on its parent's volume unless the way to it is a reparse point (a junction,
// a mount point, a symbolic link), so the child is opened without following one first. When it
// is no reparse point, that handle is the directory itself and its identity is the parent's
// volume and its own file index, read without asking the volume for its serial number, which
// under wine is a round trip through the mount manager's process for every directory. A reparse
// point, or a child that cannot be opened so, is opened as Open opens a directory, which also
// gives the errors their codes.
HANDLE OpenChildHandle(const std::wstring &fullPath, std::uint64_t parentVolume, DirectoryId &id)
{
    if (fullPath.size() > kMaxPath)
        throw PathTooLongError();
    const HANDLE h = OpenHandle(fullPath, FILE_FLAG_OPEN_REPARSE_POINT);
    if (h != INVALID_HANDLE_VALUE) {
        FILE_BASIC_INFO basic {};
        const bool plainDirectory
                = ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
                  && (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                  && (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (plainDirectory) {
            if (const std::optional<std::uint64_t> index = FileIndex(h)) {
                id.volume = parentVolume;
                id.index = *index;
                return h;
            }
        }
        ::CloseHandle(h);
    }
    return OpenDirectoryHandle(fullPath, id);
}

bool IsDotOrDotDot(const wchar_t *name, std::size_t length) noexcept
{
    return (length == 1 && name[0] == L'.') || (length == 2 && name[0] == L'.' && name[1] == L'.');
}

} // namespace

bool Directory::ShowsTheReader() const noexcept
{
    return false; // no file system here shows the process that reads it
}

void Directory::TakeLowestDescriptors(std::span<Directory *const> /*directories*/) noexcept { }

std::size_t MaxNativePathLength() noexcept
{
    return kMaxPath;
}

IoError PathTooLongError()
{
    return IoError::FromLastError(ERROR_FILENAME_EXCED_RANGE);
}

Directory::Directory(void *handle, NativeString path)
    : m_handle(handle)
    , m_path(std::move(path))
{ }

Directory::Directory(Directory &&other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
    , m_path(std::move(other.m_path))
    , m_id(other.m_id)
{ }

Directory &Directory::operator=(Directory &&other) noexcept
{
    if (this != &other) {
        if (m_handle)
            ::CloseHandle(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_id = other.m_id;
    }
    return *this;
}

Directory::~Directory()
{
    if (m_handle)
        ::CloseHandle(m_handle);
}

Directory Directory::Open(const NativeString &nativePath)
{
    std::wstring full = win::FullPath(nativePath);
    DirectoryId id;
    const HANDLE h = OpenDirectoryHandle(full, id);
    Directory dir(h, std::move(full));
    dir.m_id = id;
    return dir;
}

Directory Directory::OpenChild(const NativeString &nativeName) const
{
    std::wstring path = m_path;
    if (!path.ends_with(L'\\'))
        path.push_back(L'\\');
    path.append(nativeName);
    DirectoryId id;
    const HANDLE h = OpenChildHandle(path, m_id.volume, id);
    Directory dir(h, std::move(path));
    dir.m_id = id;
    return dir;
}

std::vector<DirEntry> Directory::ReadEntries(bool) const
{
    std::vector<DirEntry> entries;
    if (!m_handle)
        return entries;
    alignas(8) static thread_local unsigned char buffer[64 * 1024];
    // The first query starts over at the first entry, so the entries can be read again.
    FILE_INFO_BY_HANDLE_CLASS query = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(m_handle, query, buffer, sizeof buffer)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_NO_MORE_FILES)
                break;
            throw IoError::FromLastError(error);
        }
        query = FileIdBothDirectoryInfo;
        for (std::size_t at = 0;;) {
            const auto *info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(buffer + at);
            const std::size_t length = info->FileNameLength / sizeof(wchar_t);
            if (!IsDotOrDotDot(info->FileName, length)) {
                DirEntry &entry = entries.emplace_back();
                entry.nativeName.assign(info->FileName, length);
                entry.name = ToAnsiLine(entry.nativeName);
                entry.attributes = info->FileAttributes
                                   & (attr::kReadOnly | attr::kHidden | attr::kSystem
                                      | attr::kVolumeId | attr::kDirectory | attr::kArchive);
            }
            if (info->NextEntryOffset == 0)
                break;
            at += info->NextEntryOffset;
        }
    }
    return entries;
}

} // namespace tresvane::platform
