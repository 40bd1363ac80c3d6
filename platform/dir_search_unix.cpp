#include "platform/codepage.h"
#include "platform/dir_search.h"
#include "platform/io_error.h"
#include "platform/wildcard.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tresvane::platform {
namespace {

int OpenDirectoryAt(int dirFd, const char *name)
{
    int fd;
    do {
        fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

unsigned AttributesOfMode(mode_t mode) noexcept
{
    if (S_ISDIR(mode))
        return attr::Directory;
    if (S_ISREG(mode))
        return attr::Archive;
    return 0;
}

} // namespace

Directory::Directory(int fd)
    : m_fd(fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0) {
        m_dev = st.st_dev;
        m_ino = st.st_ino;
    }
}

Directory::Directory(Directory &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_dev(other.m_dev)
    , m_ino(other.m_ino)
{ }

Directory &Directory::operator=(Directory &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_dev = other.m_dev;
        m_ino = other.m_ino;
    }
    return *this;
}

Directory::~Directory()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Directory Directory::Open(const std::string &nativePath)
{
    const int fd = OpenDirectoryAt(AT_FDCWD, nativePath.c_str());
    if (fd < 0)
        throw IoError::FromErrno(errno);
    return Directory(fd);
}

Directory Directory::OpenChild(const std::string &nativeName) const
{
    const int fd = OpenDirectoryAt(m_fd, nativeName.c_str());
    if (fd < 0)
        throw IoError::FromErrno(errno);
    return Directory(fd);
}

std::vector<DirEntry> Directory::ReadEntries(bool withReadOnly) const
{
    std::vector<DirEntry> entries;
    if (m_fd < 0)
        return entries;
    // The stream gets its own descriptor so that this one stays usable for opening children.
    const int streamFd = OpenDirectoryAt(m_fd, ".");
    if (streamFd < 0)
        return entries;
    DIR *dir = ::fdopendir(streamFd);
    if (!dir) {
        ::close(streamFd);
        return entries;
    }
    while (const dirent *d = ::readdir(dir)) {
        const char *name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        DirEntry entry;
        entry.nativeName = name;
        AppendAnsi(entry.name, entry.nativeName);
        unsigned attributes = 0;
        switch (d->d_type) {
        case DT_DIR:
            attributes = attr::Directory;
            break;
        case DT_REG:
            attributes = attr::Archive;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat st
            {
            };
            if (::fstatat(m_fd, name, &st, 0) == 0)
                attributes = AttributesOfMode(st.st_mode);
            else if (d->d_type == DT_UNKNOWN
                     && ::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                attributes = AttributesOfMode(st.st_mode);
            break; // a broken link is a plain file
        }
        default:
            break; // devices, pipes and sockets are plain files without the archive bit
        }
        if (name[0] == '.')
            attributes |= attr::Hidden;
        if (withReadOnly && ::faccessat(m_fd, name, W_OK, AT_EACCESS) != 0)
            attributes |= attr::ReadOnly;
        entry.attributes = attributes;
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

DirSearch::DirSearch(const Directory &dir, std::string_view mask, unsigned attributeMask)
{
    Fill(dir, mask, attributeMask);
}

DirSearch::DirSearch(const std::string &nativeDirPath, std::string_view mask,
                     unsigned attributeMask)
{
    try {
        const Directory dir = Directory::Open(nativeDirPath);
        Fill(dir, mask, attributeMask);
    } catch (const IoError &) {
        // a search that cannot be opened yields no entries
    }
}

void DirSearch::Fill(const Directory &dir, std::string_view mask, unsigned attributeMask)
{
    m_entries = dir.ReadEntries((attributeMask & attr::ReadOnly) != 0);
    std::erase_if(m_entries, [&](const DirEntry &e) {
        return !SearchReports(e.attributes, attributeMask) || !MatchesMask(mask, e.name);
    });
}

bool DirSearch::Next(DirEntry &entry)
{
    if (m_next >= m_entries.size())
        return false;
    entry = std::move(m_entries[m_next++]);
    return true;
}

} // namespace tresvane::platform
