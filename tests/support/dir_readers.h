#pragma once

// Directory readers that stand in for the system's in tests: one that hides the entry types, as
// some network and older file systems do, and one whose read fails after the first entries.

#include "platform/dir_search.h"

#include <cerrno>
#include <cstddef>
#include <dirent.h>
#include <unistd.h>

namespace tresvane::testing {

// Reads as the system does, then reports every entry's type as unknown.
inline long UnknownTypeReader(int fd, char *buffer, std::size_t size)
{
    const long got = platform::SystemDirBlockReader(fd, buffer, size);
    for (long at = 0; at < got;) {
        auto *record = reinterpret_cast<dirent64 *>(buffer + at);
        record->d_type = DT_UNKNOWN;
        at += record->d_reclen;
    }
    return got;
}

// The first read of a directory yields a small block (an entry or two); every further read
// fails with EIO, as a failing disk would part-way through a directory.
inline long FailingAfterFirstBlockReader(int fd, char *buffer, std::size_t size)
{
    if (::lseek(fd, 0, SEEK_CUR) != 0) {
        errno = EIO;
        return -1;
    }
    return platform::SystemDirBlockReader(fd, buffer, size < 64 ? size : 64);
}

// Puts a reader in place of the system's while it lives.
class DirReaderSwap
{
public:
    explicit DirReaderSwap(platform::DirBlockReader reader)
        : m_previous(platform::SetDirBlockReader(reader))
    { }
    ~DirReaderSwap() { platform::SetDirBlockReader(m_previous); }
    DirReaderSwap(const DirReaderSwap &) = delete;
    DirReaderSwap &operator=(const DirReaderSwap &) = delete;

private:
    platform::DirBlockReader m_previous;
};

} // namespace tresvane::testing
