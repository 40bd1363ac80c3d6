// Atomic file writes on Windows: a temporary file beside the target, flushed to the disk, then
// put in the target's place by ReplaceFileW (an existing target) or MoveFileExW (a new one).

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/win_util.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace tresvane::platform {
namespace {

// Carries out the Windows half of AtomicFile: the constructor looks at what stands at the path and
// picks the mode, WriteAll sends bytes through m_handle, and Commit finishes the write. In Replace
// mode the data goes to a temporary file that MoveIntoPlace puts over m_target; in InPlace mode it
// stays in m_buffer until Commit empties and rewrites the target; in Direct mode it goes to the
// device or pipe. A null m_handle means no open handle, and an empty m_tempPath means no temporary
// file to delete. A successful Commit closes m_handle, so no write may follow it.
std::string CannotCreate(const std::string &path, const std::string &reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}

// The real path of an open file, following links, as an extended-length path.
std::wstring FinalPath(HANDLE h)
{
    // A result below the buffer size is the path's length without the terminating null; otherwise
    // it is the size needed, null included. A path of 300 characters returns 301 for the first
    // buffer of 260, then 300 on the second pass, which ends the loop.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n);
    }
}

HANDLE CreateTemporaryBeside(const std::wstring &target, std::wstring &tempPath, DWORD &error)
{
    // The same folder means the same volume, so the later move is a rename and not a copy. For
    // C:\out\list.txt a name tried looks like C:\out\.list.txt.1a2b3c.
    const auto slash = target.find_last_of(L"\\/");
    const std::wstring dir = slash == std::wstring::npos ? L"" : target.substr(0, slash + 1);
    const std::wstring base = slash == std::wstring::npos ? target : target.substr(slash + 1);
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The counter changes with every attempt, so a retry within the same clock tick still gets
        // another seed.
        const unsigned long long seed = ::GetTickCount64() * 0x9E3779B97F4A7C15ull
                                        ^ ::GetCurrentProcessId() * 0x2545F4914F6CDD1Dull
                                        ^ ++counter;
        wchar_t suffix[8];
        static constexpr wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
        // Each character takes the seed shifted by six more bits, modulo 36. A seed of 37 gives 37
        // % 36 = 1 and then five zeros, so the suffix is "100000".
        for (int i = 0; i < 6; ++i)
            suffix[i] = kDigits[(seed >> (i * 6)) % 36];
        suffix[6] = L'\0';
        tempPath = dir + L"." + base + L"." + suffix;
        // CREATE_NEW fails on a name already taken, so no existing file is overwritten. Share mode
        // 0 also blocks a move or delete by name while this handle is open.
        const HANDLE h = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    // The empty name matters when the caller goes on in place: Commit and the destructor then have
    // nothing to delete.
    tempPath.clear();
    return INVALID_HANDLE_VALUE;
}

} // namespace

AtomicFile::AtomicFile(std::string path, bool replaceConfirmed)
    : m_path(std::move(path))
{
    if (m_path.empty() || m_path.back() == '\\' || m_path.back() == '/')
        throw FileError(CannotCreate(m_path, "Is a directory"));
    const std::wstring wide = NativeFromUtf8(m_path);

    // What is there now decides how it is written.
    const HANDLE existing
            = ::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        const DWORD type = ::GetFileType(existing);
        BY_HANDLE_FILE_INFORMATION info {};
        const bool haveInfo
                = type == FILE_TYPE_DISK && ::GetFileInformationByHandle(existing, &info);
        // Read before FinalPath and CloseHandle, which may change the thread's last error.
        const DWORD infoError = ::GetLastError();
        if (type == FILE_TYPE_DISK)
            m_target = FinalPath(existing);
        ::CloseHandle(existing);
        if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
            // A device or a pipe is written directly: there is nothing to put in its place.
            m_handle
                    = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
            if (m_handle == INVALID_HANDLE_VALUE) {
                m_handle = nullptr;
                throw FileError(CannotCreate(m_path, win::SystemMessage(::GetLastError())));
            }
            m_mode = Mode::Direct;
            m_buffer.reserve(kBufferSize);
            return;
        }
        if (type != FILE_TYPE_DISK)
            throw FileError(CannotCreate(m_path, win::SystemMessage(ERROR_INVALID_FUNCTION)));
        if (!haveInfo)
            throw FileError(CannotCreate(m_path, win::SystemMessage(infoError)));
        // FILE_FLAG_BACKUP_SEMANTICS on the first open lets a directory get this far; without it
        // that open would fail.
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            throw FileError(CannotCreate(m_path, "Is a directory"));
        // A file the user may not write is not replaced, although the folder would allow it.
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            throw FileError(CannotCreate(m_path, win::SystemMessage(ERROR_ACCESS_DENIED)));
        // Opening for writing tests access rights and other programs' sharing locks, which the
        // attributes do not show. OPEN_EXISTING leaves the content alone.
        const HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            throw FileError(CannotCreate(m_path, win::SystemMessage(::GetLastError())));
        ::CloseHandle(probe);
        m_targetExists = true;
        m_targetAttributes = info.dwFileAttributes;
    } else {
        const DWORD error = ::GetLastError();
        // Only a missing file counts as a new one. A missing folder gives ERROR_PATH_NOT_FOUND and
        // is refused here.
        if (error != ERROR_FILE_NOT_FOUND)
            throw FileError(CannotCreate(m_path, win::SystemMessage(error)));
    }
    // Empty for a new file, and for an existing one whose final path could not be read.
    if (m_target.empty()) {
        try {
            m_target = win::ExtendedPath(win::FullPath(wide));
        } catch (const std::exception &) {
            throw FileError(CannotCreate(m_path, win::SystemMessage(ERROR_INVALID_NAME)));
        }
    }

    DWORD error = 0;
    const HANDLE h = CreateTemporaryBeside(m_target, m_tempPath, error);
    if (h == INVALID_HANDLE_VALUE) {
        // All three conditions are needed: a file to rewrite, the user's consent, and a refusal
        // for lack of access. A full disk, for example, still raises the error.
        if (!(m_targetExists && replaceConfirmed && error == ERROR_ACCESS_DENIED))
            throw FileError(CannotCreate(m_path, win::SystemMessage(error)));
        // The folder takes no new file, but the file itself may be written: rewrite it in place
        // on Commit, keeping everything until then.
        m_handle = ::CreateFileW(m_target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        if (m_handle == INVALID_HANDLE_VALUE) {
            m_handle = nullptr;
            throw FileError(CannotCreate(m_path, win::SystemMessage(::GetLastError())));
        }
        m_mode = Mode::InPlace;
        return;
    }
    m_handle = h;
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    // The handle goes first: the temporary file was opened without sharing and cannot be deleted
    // while it is open.
    if (m_handle)
        ::CloseHandle(m_handle);
    if (!m_committed && !m_tempPath.empty())
        ::DeleteFileW(m_tempPath.c_str());
}

void AtomicFile::Fail(unsigned long error)
{
    // The Windows error code goes only into the text; SystemCode() stays 0, since it holds errno
    // values.
    throw FileError("Cannot write file \"" + m_path + "\". " + win::SystemMessage(error));
}

void AtomicFile::WriteAll(std::string_view data)
{
    const char *p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // WriteFile takes a 32-bit count. Without the cap, exactly 4 GiB left would be cast to 0
        // and end as a disk-full error; with it, the data goes out in four calls of up to 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(m_handle, p, chunk, &written, nullptr))
            Fail(::GetLastError());
        // A call that succeeds but writes nothing would otherwise repeat forever.
        if (written == 0)
            Fail(ERROR_DISK_FULL);
        p += written;
        left -= written;
    }
}

void AtomicFile::Commit()
{
    try {
        if (m_mode == Mode::InPlace) {
            // SetEndOfFile cuts at the current position, so that must be the start. Flush then
            // writes the whole held content into the emptied file.
            LARGE_INTEGER start {};
            if (!::SetFilePointerEx(m_handle, start, nullptr, FILE_BEGIN)
                || !::SetEndOfFile(m_handle)) {
                Fail(::GetLastError());
            }
        }
        Flush();
        // The content must reach the disk before the move gives it the target's name; otherwise a
        // power loss could leave that name on incomplete data.
        if (m_mode != Mode::Direct && !::FlushFileBuffers(m_handle))
            Fail(::GetLastError());
        // Closed before the move, which the unshared handle would block. The exchange clears
        // m_handle first, so the destructor does not close it again even if closing fails.
        if (!::CloseHandle(std::exchange(m_handle, nullptr)))
            Fail(::GetLastError());
        if (m_mode == Mode::Replace)
            MoveIntoPlace();
    } catch (const FileError &) {
        // A failed commit leaves no temporary file behind, also while this object lives on.
        if (!m_tempPath.empty())
            ::DeleteFileW(std::exchange(m_tempPath, std::wstring()).c_str());
        throw;
    }
    m_committed = true;
}

void AtomicFile::MoveIntoPlace()
{
    // Stays false when there was no target or it has vanished; both cases go on to MoveFileExW.
    bool moved = false;
    if (m_targetExists) {
        // The new file keeps the attributes of the one it replaces (hidden, system, ...).
        constexpr DWORD kEpt = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                               | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        // Read-only is not in the mask because the constructor refuses such a target.
        if (m_targetAttributes & kEpt)
            ::SetFileAttributesW(m_tempPath.c_str(), m_targetAttributes & kEpt);
        // ReplaceFileW carries the old file's access rights and creation time over to the new one,
        // which a plain rename would not.
        moved = ::ReplaceFileW(m_target.c_str(), m_tempPath.c_str(), nullptr,
                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        // The target went away in the meantime: the temporary file simply takes its name.
        if (!moved && ::GetLastError() != ERROR_FILE_NOT_FOUND)
            Fail(::GetLastError());
    }
    // MOVEFILE_REPLACE_EXISTING covers a file that appeared under this name after the constructor
    // looked.
    if (!moved
        && !::MoveFileExW(m_tempPath.c_str(), m_target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(::GetLastError());
    }
}

} // namespace tresvane::platform
