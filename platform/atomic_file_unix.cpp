// The atomic file on POSIX systems: written beside the target and put in its place only on commit.

#include "platform/atomic_file.h"
#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tresvane::platform {
namespace {

int OpenForWriting(const std::string &path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Gives the new file the owner and group of the one it replaces, as far as the process may:
// root may set both, another user only a group it belongs to.
void KeepOwner(int fd, const struct stat &replaced)
{
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0 || (now.st_uid == replaced.st_uid && now.st_gid == replaced.st_gid))
        return;
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0
        && ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) != 0) {
        return; // neither: the file stays the saver's
    }
}

} // namespace

AtomicFile::AtomicFile(std::string path, bool replaceConfirmed)
    : m_path(std::move(path))
{
    if (m_path.empty() || m_path.back() == '/')
        CannotCreate(EISDIR);
    struct stat target
    {
    };
    const bool exists = ::stat(m_path.c_str(), &target) == 0;
    if (exists && (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode))) {
        // A device or a FIFO is not replaced by a file: its reader gets the lines.
        m_fd = OpenForWriting(m_path);
        if (m_fd < 0)
            CannotCreate(errno);
        m_mode = Mode::Direct;
        m_buffer.reserve(kBufferSize);
        return;
    }
    if (exists && S_ISDIR(target.st_mode))
        CannotCreate(EISDIR);
    if (exists && !S_ISREG(target.st_mode))
        CannotCreate(ENOTSUP);
    // A file the user may not write is not replaced, although the folder would allow it.
    if (exists && ::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0)
        CannotCreate(errno);
    // A link to an existing file is written through: its target is replaced, the link stays.
    m_target = m_path;
    if (exists) {
        std::unique_ptr<char, decltype(&std::free)> real(::realpath(m_path.c_str(), nullptr),
                                                         &std::free);
        if (real)
            m_target = real.get();
    }

    std::string pattern = DirectoryOf(m_target) + "/." + BaseNameOf(m_target) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0) {
        const int error = errno;
        if (!(exists && replaceConfirmed && (error == EACCES || error == EPERM)))
            CannotCreate(error);
        // The folder takes no new file, but the file itself may be written: rewrite it in place
        // on Commit, keeping everything until then.
        m_fd = OpenForWriting(m_target);
        if (m_fd < 0)
            CannotCreate(errno);
        m_mode = Mode::InPlace;
        return;
    }
    m_tempPath = name.data();

    mode_t mode;
    if (exists) {
        KeepOwner(m_fd, target);
        mode = target.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode); // after the owner: a change of owner clears the set-id bits
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

void AtomicFile::CannotCreate(int errnoValue) const
{
    throw FileError("Cannot create file \"" + m_path + "\". " + std::strerror(errnoValue),
                    errnoValue);
}

void AtomicFile::Fail(int errnoValue)
{
    throw FileError("Cannot write file \"" + m_path + "\". " + std::strerror(errnoValue),
                    errnoValue);
}

void AtomicFile::WriteAll(std::string_view data)
{
    const char *p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            Fail(ENOSPC);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit()
{
    try {
        if (m_mode == Mode::InPlace && ::ftruncate(m_fd, 0) != 0)
            Fail(errno);
        Flush();
        if (m_mode != Mode::Direct && ::fdatasync(m_fd) != 0)
            Fail(errno);
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            Fail(errno);
        if (m_mode == Mode::Replace && ::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
            Fail(errno);
    } catch (const FileError &) {
        // A failed commit leaves no temporary file behind, also while this object lives on.
        if (!m_tempPath.empty())
            ::unlink(std::exchange(m_tempPath, std::string()).c_str());
        throw;
    }
    m_committed = true;
}

} // namespace tresvane::platform
