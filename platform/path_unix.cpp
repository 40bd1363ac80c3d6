// Paths on POSIX systems: the current and working directories, a directory's absolute form and
// why a path is no directory.

#include "platform/io_error.h"
#include "platform/path.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tresvane::platform {

// Finds the directory that relative paths start from and checks what a path names.
// AbsoluteDirectory relies on WorkingDirectory, which falls back to CurrentDirectory, the source
// of any IoError here.
std::string CurrentDirectory()
{
    std::string buffer(4096, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // ERANGE means only that the buffer is too small, so it doubles, 4096 to 8192 and so on;
        // other errors end the loop.
        if (errno != ERANGE)
            throw IoError::FromErrno(errno);
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

std::string WorkingDirectory()
{
    const char *pwd = std::getenv("PWD");
    struct stat logical
    {
    }, current {};
    // Equal device and inode numbers prove that PWD still names the current directory, even
    // through a symbolic link.
    if (pwd && pwd[0] == kNativeSeparator && ::stat(pwd, &logical) == 0
        && ::stat(".", &current) == 0 && logical.st_dev == current.st_dev
        && logical.st_ino == current.st_ino) {
        return pwd;
    }
    return CurrentDirectory();
}

NativeString AbsoluteDirectory(const std::string &path)
{
    return LogicalAbsolutePath(path, WorkingDirectory());
}

std::string WhyNotADirectory(const NativeString &nativePath)
{
    struct stat st
    {
    };
    if (::stat(nativePath.c_str(), &st) != 0) {
        // errno is read before any other call can change it.
        if (errno == ENOENT)
            return IoError::FromErrno(ENOENT).what();
        return errno == ENOTDIR ? "Not a directory" : "";
    }
    return S_ISDIR(st.st_mode) ? "" : "Not a directory";
}

} // namespace tresvane::platform
