#include "platform/atomic_file.h"
#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tresvane::platform {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

} // namespace

AtomicFile::AtomicFile(std::string path)
    : m_path(std::move(path))
{
    if (m_path.empty() || m_path.back() == '/') {
        throw FileError("Cannot create file \"" + m_path + "\". " + std::strerror(EISDIR));
    }
    struct stat target
    {
    };
    const bool exists = ::stat(m_path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode))
        throw FileError("Cannot create file \"" + m_path + "\". " + std::strerror(EISDIR));
    // A file the user may not write is not replaced, although the folder would allow it.
    if (exists && ::faccessat(AT_FDCWD, m_path.c_str(), W_OK, AT_EACCESS) != 0)
        throw FileError("Cannot create file \"" + m_path + "\". " + std::strerror(errno));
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
    if (m_fd < 0)
        throw FileError("Cannot create file \"" + m_path + "\". " + std::strerror(errno));
    m_tempPath = name.data();

    mode_t mode;
    if (exists) {
        mode = target.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    m_buffer.reserve(kBufferSize);
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
}

void AtomicFile::Fail(int errnoValue)
{
    throw FileError("Cannot write file \"" + m_path + "\". " + std::strerror(errnoValue));
}

void AtomicFile::Write(std::string_view data)
{
    if (m_buffer.size() + data.size() > kBufferSize)
        Flush();
    // A block as large as the buffer goes straight to the file, without a copy.
    if (data.size() >= kBufferSize)
        WriteAll(data);
    else
        m_buffer.append(data);
}

void AtomicFile::Flush()
{
    WriteAll(m_buffer);
    m_buffer.clear();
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
    Flush();
    if (::fdatasync(m_fd) != 0)
        Fail(errno);
    if (::close(m_fd) != 0) {
        m_fd = -1;
        Fail(errno);
    }
    m_fd = -1;
    if (::rename(m_tempPath.c_str(), m_target.c_str()) != 0)
        Fail(errno);
    m_committed = true;
}

} // namespace tresvane::platform
