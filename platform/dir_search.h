#pragma once

#include "platform/codepage.h"
#include "platform/io_error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tresvane::platform {

// Attribute bits of a directory entry. On Windows they are the entry's own attribute bits; on
// POSIX systems they are derived as noted.
namespace attr {
inline constexpr unsigned kReadOnly = 0x01; // POSIX: the user may not write it
inline constexpr unsigned kHidden = 0x02; // POSIX: the name begins with "." (not "." or "..")
inline constexpr unsigned kSystem = 0x04; // POSIX: never set
inline constexpr unsigned kVolumeId = 0x08; // never set
inline constexpr unsigned kDirectory = 0x10; // a directory, following symbolic links
inline constexpr unsigned kArchive = 0x20; // POSIX: a regular file, following symbolic links
// Every entry but directories: read-only, hidden, system, volume label, archive.
inline constexpr unsigned kAnyFile = 0x2F;
} // namespace attr

// The reporting rule of a search: an entry is reported unless it carries hidden, system, volume
// label or directory while the search's mask lacks that bit. Read-only and archive never keep an
// entry out.
constexpr bool SearchReports(unsigned entryAttributes, unsigned searchMask) noexcept
{
    constexpr unsigned kExcluding
            = attr::kHidden | attr::kSystem | attr::kVolumeId | attr::kDirectory;
    return (entryAttributes & kExcluding & ~searchMask) == 0;
}

struct DirEntry
{
    NativeString nativeName; // the name as the file system holds it
    NarrowString name; // its narrow form
    unsigned attributes = 0;
};

// The identity of a directory: its volume (device) and its file index (inode) on that volume.
// Two opened directories with the same identity are the same directory, whatever the paths
// that led to them.
struct DirectoryId
{
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const DirectoryId &, const DirectoryId &) = default;
};

// The longest native path of a directory the walk enters, in native units (bytes on POSIX
// systems, UTF-16 units on Windows).
std::size_t MaxNativePathLength() noexcept;

// The I/O error of a directory whose path would be longer than MaxNativePathLength.
IoError PathTooLongError();

// An open directory, held by a descriptor (a handle on Windows). Moving it moves the ownership;
// it is closed when destroyed. Opening failures raise IoError with the system's code of the
// failed call; on Windows a path that names something other than a directory is refused with
// code 267.
//
// The walk's reader threads rely on this: OpenChild may be called from several threads at once
// on the same directory, and ReadEntries from several threads at once on different directories
// (the entries of one directory are read by one thread at a time).
class Directory
{
public:
    Directory() = default;
    Directory(Directory &&other) noexcept;
    Directory &operator=(Directory &&other) noexcept;
    Directory(const Directory &) = delete;
    Directory &operator=(const Directory &) = delete;
    ~Directory();

    // Opens the directory at a native path (absolute or relative to the process's current
    // directory), following symbolic links. Entering a directory needs both read and search
    // permission: lacking either raises "File access denied".
    static Directory Open(const NativeString &nativePath);

    // Opens the child directory `nativeName` of this one, following symbolic links, with the
    // permissions Open needs.
    Directory OpenChild(const NativeString &nativeName) const;

    // The identity of the directory, read when it was opened.
    DirectoryId Id() const noexcept { return m_id; }
#ifndef _WIN32
    int Fd() const noexcept
    {
        return m_fd;
    }
#endif
    // True for a directory of a file system that shows the process reading it (Linux's /proc):
    // what it holds changes with the reader's own threads and open directories.
    bool ShowsTheReader() const noexcept;

    // Gives the directories, in their order, the lowest descriptor numbers free, as they would
    // have had opened one after another by themselves: for a walk about to list a file system
    // that shows the reader's descriptors (Linux's /proc/self/fd), after other threads opened and
    // closed directories beside it. A directory whose descriptor cannot be moved keeps its
    // number. Nothing to do on Windows, where no file system shows the reader's handles. Must not
    // run while another thread uses these directories.
    static void TakeLowestDescriptors(std::span<Directory *const> directories) noexcept;

    // Reads every entry except "." and ".." in the order the file system gives, with its
    // attributes (see EntryAttributes). `withReadOnly` also asks the file system for the
    // read-only bit (one access check per entry; on Windows the bit always comes with the
    // entry). A read that fails, also part-way through, raises IoError with the system's code:
    // it never passes for the end of the entries.
    std::vector<DirEntry> ReadEntries(bool withReadOnly = false) const;

private:
#ifdef _WIN32
    Directory(void *handle, NativeString path);
    void *m_handle = nullptr;
    NativeString m_path; // the full path the directory was opened by, for opening its children
#else
    explicit Directory(int fd);
    void AddEntry(std::vector<DirEntry> &entries, const char *name, unsigned char type,
                  bool withReadOnly) const;
    int m_fd = -1;
#endif
    DirectoryId m_id;
};

#ifndef _WIN32

// The attributes of the entry `name` of the open directory `dir` whose directory record gives
// the file type `type` (a DT_ value of <dirent.h>). Directories and regular files are taken from
// the type; symbolic links, and entries whose type the file system does not record
// (DT_UNKNOWN), are looked up and followed; a broken link is a plain file. The hidden bit comes
// from the name.
unsigned EntryAttributes(const Directory &dir, const char *name, unsigned char type);

// Reads the next block of directory records of the descriptor `fd` as getdents64 does: the
// number of bytes read, 0 at the end, -1 with errno set on a failure. Tests put their own
// reader in place of the system's to see entries of unknown type or a read that fails.
using DirBlockReader = long (*)(int fd, char *buffer, std::size_t size);
// Sets the reader every directory read uses from now on and returns the one before.
DirBlockReader SetDirBlockReader(DirBlockReader reader) noexcept;
// The system's reader.
long SystemDirBlockReader(int fd, char *buffer, std::size_t size);
#endif

// A directory search: the entries of one directory whose narrow names match a wildcard mask
// (see MatchesMask) and that the attribute mask lets through (see SearchReports). A search
// that cannot be opened or read (the directory is gone or unreadable, the mask matches
// nothing) simply yields no entries.
class DirSearch
{
public:
    DirSearch(const Directory &dir, NarrowView mask, unsigned attributeMask);
    // Opens the directory at `nativeDirPath` for the search; failing that, yields nothing.
    DirSearch(const NativeString &nativeDirPath, NarrowView mask, unsigned attributeMask);

    // Sets `entry` to the next reported entry; false at the end of the entries.
    bool Next(DirEntry &entry);

private:
    void Fill(const Directory &dir, NarrowView mask, unsigned attributeMask);
    std::vector<DirEntry> m_entries;
    std::size_t m_next = 0;
};

} // namespace tresvane::platform
