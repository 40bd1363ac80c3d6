// Directories and their entries on POSIX systems: opening relative to a parent, reading, and the
// attribute bits derived from each entry's mode.

#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/io_error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace tresvane::platform {
namespace {

// Opens a directory for reading and checks that the user may also search it (with the effective
// ids, as entering it would); raises IoError otherwise.
int OpenDirectoryAt(int dirFd, const char *name)
{
    int fd;
    do {
        fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw IoError::FromErrno(errno);
    // Opening with O_RDONLY proves read permission only. Search permission is tested through the
    // descriptor, so the answer concerns the very directory that was opened.
    if (::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw IoError::FromErrno(error);
    }
    return fd;
}

DirBlockReader g_readDirBlock = &SystemDirBlockReader;

// A record of the getdents64 system call.
struct LinuxDirent
{
    ino64_t inode;
    off64_t offset;
    unsigned short recordLength;
    unsigned char type;
    // The name runs on past this array to its null, so records are stepped by recordLength, not by
    // the size of this struct.
    char name[1];
};

unsigned AttributesOfMode(mode_t mode) noexcept
{
    if (S_ISDIR(mode))
        return attr::kDirectory;
    if (S_ISREG(mode))
        return attr::kArchive;
    return 0;
}

} // namespace

std::size_t MaxNativePathLength() noexcept
{
    // PATH_MAX counts the terminating null, which the length leaves out.
    return PATH_MAX - 1;
}

IoError PathTooLongError()
{
    return IoError::FromErrno(ENAMETOOLONG);
}

Directory::Directory(int fd)
    : m_fd(fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0) {
        m_id.volume = st.st_dev;
        m_id.index = st.st_ino;
    }
}

Directory::Directory(Directory &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_id(other.m_id)
{ }

Directory &Directory::operator=(Directory &&other) noexcept
{
    // Moving onto itself would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_id = other.m_id;
    }
    return *this;
}

Directory::~Directory()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Directory::ShowsTheReader() const noexcept
{
    static const std::uint64_t kProc = [] {
        struct stat st
        {
        };
        return ::stat("/proc/self", &st) == 0 ? std::uint64_t {st.st_dev} : ~std::uint64_t {0};
    }();
    // A moved-from Directory keeps its m_id, hence the test of the descriptor.
    return m_fd >= 0 && m_id.volume == kProc;
}

void Directory::TakeLowestDescriptors(std::span<Directory *const> directories) noexcept
{
    // First every descriptor above all of them, so that each number they held is free; then
    // each in turn down to the lowest number free.
    int highest = -1;
    for (const Directory *dir : directories)
        highest = std::max(highest, dir->m_fd);
    const auto move = [](Directory &dir, int from) {
        const int fd = dir.m_fd < 0 ? -1 : ::fcntl(dir.m_fd, F_DUPFD_CLOEXEC, from);
        if (fd < 0)
            return;
        if (from == 0 && fd > dir.m_fd) {
            ::close(fd); // it could not be moved up: it stays where it is
            return;
        }
        ::close(dir.m_fd);
        dir.m_fd = fd;
    };
    // With descriptors 4 and 3 in that order and 0 to 2 taken, this pass moves them to 5 and 6,
    // and the next one to 3 and 4. Without it, 4 would find nothing lower free and the order would
    // stay reversed.
    for (Directory *dir : directories)
        move(*dir, highest + 1);
    for (Directory *dir : directories)
        move(*dir, 0);
}

Directory Directory::Open(const std::string &nativePath)
{
    return Directory(OpenDirectoryAt(AT_FDCWD, nativePath.c_str()));
}

Directory Directory::OpenChild(const std::string &nativeName) const
{
    return Directory(OpenDirectoryAt(m_fd, nativeName.c_str()));
}

long SystemDirBlockReader(int fd, char *buffer, std::size_t size)
{
    return ::syscall(SYS_getdents64, fd, buffer, size);
}

// The pointer is a plain global, so swap it only while no thread is reading a directory.
DirBlockReader SetDirBlockReader(DirBlockReader reader) noexcept
{
    return std::exchange(g_readDirBlock, reader);
}

std::vector<DirEntry> Directory::ReadEntries(bool withReadOnly) const
{
    std::vector<DirEntry> entries;
    if (m_fd < 0)
        return entries;
    // An earlier listing leaves the offset at the end; without the rewind a second one would find
    // nothing.
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        throw IoError::FromErrno(errno);
    // Read straight from the descriptor in large blocks; it stays usable for opening children.
    alignas(8) static thread_local char buffer[64 * 1024];
    for (;;) {
        const long got = g_readDirBlock(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw IoError::FromErrno(errno);
        if (got == 0)
            break;
        for (long at = 0; at < got;) {
            const auto *d = reinterpret_cast<const LinuxDirent *>(buffer + at);
            at += d->recordLength;
            AddEntry(entries, d->name, d->type, withReadOnly);
        }
    }
    return entries;
}

void Directory::AddEntry(std::vector<DirEntry> &entries, const char *name, unsigned char type,
                         bool withReadOnly) const
{
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
        return;
    DirEntry &entry = entries.emplace_back();
    entry.nativeName = name;
    entry.name = ToAnsiLine(entry.nativeName);
    entry.attributes = EntryAttributes(*this, name, type);
    // Any failure sets the bit, so a link whose target is missing counts as read-only here.
    if (withReadOnly && ::faccessat(m_fd, name, W_OK, AT_EACCESS) != 0)
        entry.attributes |= attr::kReadOnly;
}

unsigned EntryAttributes(const Directory &dir, const char *name, unsigned char type)
{
    unsigned attributes = 0;
    switch (type) {
    case DT_DIR:
        attributes = attr::kDirectory;
        break;
    case DT_REG:
        attributes = attr::kArchive;
        break;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st
        {
        };
        // Flags of 0 follow a link to its target. If that fails for an unrecorded type, the entry
        // itself is examined, and a broken link then gets 0 from AttributesOfMode, as it does
        // under DT_LNK.
        if (::fstatat(dir.Fd(), name, &st, 0) == 0)
            attributes = AttributesOfMode(st.st_mode);
        else if (type == DT_UNKNOWN && ::fstatat(dir.Fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            attributes = AttributesOfMode(st.st_mode);
        break; // a broken link is a plain file
    }
    default:
        break; // devices, pipes and sockets are plain files without the archive bit
    }
    // ".profile" and "..." get the bit, "." and ".." do not.
    if (name[0] == '.' && name[1] != '\0' && !(name[1] == '.' && name[2] == '\0'))
        attributes |= attr::kHidden;
    return attributes;
}

} // namespace tresvane::platform
