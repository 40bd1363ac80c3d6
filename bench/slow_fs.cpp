// A read-only FUSE passthrough that waits a fixed time before every directory open and every
// directory read: a stand-in for a network share, where each of these is a round trip. Files
// and links are passed through without delay.
//
//   bench_slow_fs SOURCE MOUNTPOINT DELAY_US [FUSE OPTIONS...]
//
// Runs in the foreground until the file system is unmounted (fusermount3 -u MOUNTPOINT).
// Requests are served by many threads, so that reads from several threads of a client overlap
// as they would on a server.

#define FUSE_USE_VERSION 312

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int g_source = -1; // the source directory
std::chrono::microseconds g_delay {0};

// The source-relative form of a path of the file system ("/" is ".").
std::string Relative(const char *path)
{
    while (*path == '/')
        ++path;
    return *path ? std::string(path) : std::string(".");
}

void Wait()
{
    if (g_delay.count() > 0)
        std::this_thread::sleep_for(g_delay);
}

void *Init(fuse_conn_info *, fuse_config *config)
{
    config->use_ino = 1; // the source's inode numbers, so links back to an ancestor show as such
    return nullptr;
}

int GetAttr(const char *path, struct stat *st, fuse_file_info *)
{
    return ::fstatat(g_source, Relative(path).c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
}

int ReadLink(const char *path, char *buffer, std::size_t size)
{
    const ssize_t n = ::readlinkat(g_source, Relative(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int OpenDir(const char *path, fuse_file_info *fi)
{
    Wait();
    const int fd = ::openat(g_source, Relative(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    fi->fh = reinterpret_cast<std::uintptr_t>(dir);
    return 0;
}

// Hands over the whole directory in one go (offsets 0): the library keeps it and serves the
// kernel's further reads of this open directory from it, so each open costs one delayed read.
int ReadDir(const char *, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *fi,
            fuse_readdir_flags)
{
    Wait();
    DIR *dir = reinterpret_cast<DIR *>(fi->fh);
    ::rewinddir(dir);
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st
        {
        };
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(DTTOIF(entry->d_type));
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)) != 0)
            break;
        errno = 0;
    }
    return -errno;
}

int ReleaseDir(const char *, fuse_file_info *fi)
{
    ::closedir(reinterpret_cast<DIR *>(fi->fh));
    return 0;
}

int Open(const char *path, fuse_file_info *fi)
{
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::openat(g_source, Relative(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<std::uint64_t>(fd);
    return 0;
}

int Read(const char *, char *buffer, std::size_t size, off_t offset, fuse_file_info *fi)
{
    const ssize_t n = ::pread(static_cast<int>(fi->fh), buffer, size, offset);
    return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char *, fuse_file_info *fi)
{
    ::close(static_cast<int>(fi->fh));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT DELAY_US [FUSE OPTIONS...]\n", argv[0]);
        return 2;
    }
    g_source = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (g_source < 0) {
        std::perror(argv[1]);
        return 1;
    }
    g_delay = std::chrono::microseconds(std::atol(argv[3]));

    fuse_operations operations {};
    operations.init = Init;
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.opendir = OpenDir;
    operations.readdir = ReadDir;
    operations.releasedir = ReleaseDir;
    operations.open = Open;
    operations.read = Read;
    operations.release = Release;

    // Foreground, read-only, and enough threads that overlapping requests wait side by side.
    std::vector<char *> args {argv[0], argv[2]};
    std::string foreground = "-f", options = "-oro,max_threads=128,fsname=slowfs";
    args.push_back(foreground.data());
    args.push_back(options.data());
    for (int i = 4; i < argc; ++i)
        args.push_back(argv[i]);
    return fuse_main(static_cast<int>(args.size()), args.data(), &operations, nullptr);
}
