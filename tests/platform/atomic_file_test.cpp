#include "platform/atomic_file.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace tresvane::platform {
namespace {

using testing::ReadFile;
using testing::TempTree;

std::size_t EntriesIn(const std::string &dir)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(AtomicFile, ReplacesOnlyOnCommitAndKeepsPermissions)
{
    TempTree tree;
    const std::string target = tree.File("out.txt", "old content");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    {
        AtomicFile file(target);
        file.Write("new ");
        file.Write(std::string(3 << 20, 'x')); // past the buffer
        EXPECT_EQ(ReadFile(target), "old content");
        file.Commit();
    }
    const std::string content = ReadFile(target);
    EXPECT_EQ(content.size(), 4u + (3u << 20));
    EXPECT_EQ(content.substr(0, 5), "new x");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(EntriesIn(tree.Root()), 1u); // no temporary file left
}

TEST(AtomicFile, AbandonedWriteLeavesTheOldFile)
{
    TempTree tree;
    const std::string target = tree.File("out.txt", "keep me");
    {
        AtomicFile file(target);
        file.Write("partial");
    }
    EXPECT_EQ(ReadFile(target), "keep me");
    EXPECT_EQ(EntriesIn(tree.Root()), 1u);
}

TEST(AtomicFile, CannotCreate)
{
    TempTree tree;
    tree.Dir("adir");
    const struct
    {
        std::string path;
        const char *reason;
    } cases[] = {
            {tree.Path("missing/out.txt"), "No such file or directory"},
            {tree.Path("adir"), "Is a directory"},
    };
    for (const auto &c : cases) {
        try {
            AtomicFile file(c.path);
            FAIL() << "created " << c.path;
        } catch (const FileError &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + c.path + "\". " + c.reason);
        }
    }
}

// A write that the system cuts short (here by a file-size limit) is an error, and the old file
// stays whole. Run in a child so that the limit does not reach the rest of the tests.
TEST(AtomicFile, ShortWriteIsReportedAndOldFileKept)
{
    TempTree tree;
    const std::string target = tree.File("out.txt", "precious");
    const testing::ChildResult run = testing::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            AtomicFile file(target);
            file.Write(std::string(5000, 'y'));
            file.Commit();
        } catch (const FileError &) {
            return 7;
        }
        return 0;
    });
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(ReadFile(target), "precious");
    EXPECT_EQ(EntriesIn(tree.Root()), 1u);
}

} // namespace
} // namespace tresvane::platform

namespace tresvane::platform {
namespace {

TEST(AtomicFile, WritesThroughALink)
{
    TempTree tree;
    const std::string real = tree.File("data/real.txt", "old");
    tree.Link("data/real.txt", "link.txt");
    AtomicFile file(tree.Path("link.txt"));
    file.Write("new");
    file.Commit();
    EXPECT_EQ(ReadFile(real), "new");
    struct stat st
    {
    };
    ASSERT_EQ(::lstat(tree.Path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
}

} // namespace
} // namespace tresvane::platform

namespace tresvane::platform {
namespace {

std::string FileType(const std::string &path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode))
        return "link";
    if (S_ISCHR(st.st_mode))
        return "character device";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    if (S_ISSOCK(st.st_mode))
        return "socket";
    if (S_ISDIR(st.st_mode))
        return "directory";
    return "file";
}

// A FIFO, and a link to one, are written directly: the reader gets the text and the FIFO stays.
TEST(AtomicFile, FifoIsWrittenDirectly)
{
    TempTree tree;
    const std::string fifo = tree.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    tree.Link("fifo", "link-to-fifo");
    for (const std::string &target : {fifo, tree.Path("link-to-fifo")}) {
        std::string got;
        std::thread reader([&] { got = ReadFile(fifo); });
        {
            AtomicFile file(target, true);
            EXPECT_EQ(file.WriteMode(), AtomicFile::Mode::Direct);
            file.Write("through the pipe");
            file.Commit();
        }
        reader.join();
        EXPECT_EQ(got, "through the pipe") << target;
        EXPECT_EQ(FileType(fifo), "fifo");
        EXPECT_EQ(EntriesIn(tree.Root()), 2u) << "no temporary file";
    }
}

// A character device (a twin of /dev/null made here, so that nothing of the system is at stake)
// is written directly and stays a device, also through a link.
TEST(AtomicFile, CharacterDeviceIsWrittenDirectly)
{
    TempTree tree;
    const std::string device = tree.Path("null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here";
    tree.Link("null", "link-to-null");
    for (const std::string &target : {device, tree.Path("link-to-null")}) {
        AtomicFile file(target);
        EXPECT_EQ(file.WriteMode(), AtomicFile::Mode::Direct);
        file.Write(std::string(3 << 20, 'x'));
        file.Commit();
        EXPECT_EQ(FileType(device), "character device") << target;
        EXPECT_EQ(FileType(tree.Path("link-to-null")), "link");
        EXPECT_EQ(EntriesIn(tree.Root()), 2u) << "no temporary file";
    }
}

// Other targets that are not regular files are refused and left alone.
TEST(AtomicFile, OtherKindsOfFileAreRefused)
{
    TempTree tree;
    const std::string socketPath = tree.Path("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(sock);
    tree.Dir("adir/inside");
    tree.Link("socket", "link-to-socket");
    const struct
    {
        std::string path, reason, type;
    } cases[] = {
            {socketPath, "Operation not supported", "socket"},
            {tree.Path("link-to-socket"), "Operation not supported", "link"},
            {tree.Path("adir"), "Is a directory", "directory"},
    };
    for (const auto &c : cases) {
        try {
            AtomicFile file(c.path, true);
            ADD_FAILURE() << "opened " << c.path;
        } catch (const FileError &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + c.path + "\". " + c.reason);
        }
        EXPECT_EQ(FileType(c.path), c.type);
    }
    EXPECT_EQ(FileType(socketPath), "socket");
    EXPECT_EQ(EntriesIn(tree.Root()), 3u);
}

// A failed final rename is reported, and leaves neither a temporary file nor a changed target.
TEST(AtomicFile, FailedRenameLeavesNoTrace)
{
    TempTree tree;
    const std::string target = tree.Path("out.txt");
    AtomicFile file(target);
    file.Write("never seen");
    // The name is taken by a directory with something in it before the file is committed.
    tree.File("out.txt/inside", "kept");
    EXPECT_THROW(file.Commit(), FileError);
    EXPECT_EQ(FileType(target), "directory");
    EXPECT_EQ(ReadFile(tree.Path("out.txt/inside")), "kept");
    EXPECT_EQ(EntriesIn(tree.Root()), 1u) << "no temporary file";
}

// A new file gets 0666 less the umask; a replaced one keeps its mode, owner and group, while
// other hard links to it keep the old text.
TEST(AtomicFile, NewFileModeAndReplacedFileOwner)
{
    for (const mode_t mask : {mode_t {022}, mode_t {077}, mode_t {0}}) {
        TempTree tree;
        const auto run = testing::RunInChild([&] {
            ::umask(mask);
            AtomicFile file(tree.Path("new.txt"));
            file.Commit();
            return 0;
        });
        ASSERT_EQ(run.status, 0);
        struct stat st
        {
        };
        ASSERT_EQ(::stat(tree.Path("new.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << std::oct << mask;
    }

    TempTree tree;
    const std::string target = tree.File("out.txt", "old");
    ASSERT_EQ(::link(target.c_str(), tree.Path("other-name").c_str()), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    struct stat before
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    AtomicFile file(target);
    EXPECT_EQ(file.WriteMode(), AtomicFile::Mode::Replace);
    file.Write("new");
    file.Commit();
    struct stat after
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ReadFile(tree.Path("other-name")), "old") << "a hard link keeps the old file";
}

// The set-id and sticky bits of the replaced file are kept with the rest of its mode, also where
// its owner is kept (a change of owner clears the set-id bits).
TEST(AtomicFile, ReplacedFileKeepsSetIdAndStickyBits)
{
    for (const mode_t mode : {mode_t {04755}, mode_t {02750}, mode_t {01644}, mode_t {07711}}) {
        TempTree tree;
        const std::string target = tree.File("out.txt", "old");
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        AtomicFile file(target);
        ASSERT_EQ(file.WriteMode(), AtomicFile::Mode::Replace);
        file.Write("new");
        file.Commit();
        struct stat after
        {
        };
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(ReadFile(target), "new");
    }
}

// A saver who may not give the new file the old one's owner still gives it the old one's group,
// when it is one of the saver's groups.
TEST(AtomicFile, SaverWhoMayNotKeepTheOwnerKeepsTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another owner and group";
    constexpr gid_t kSharedGroup = 4242; // not the group of "nobody" (65534)
    TempTree tree;
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0777), 0);
    const std::string target = tree.File("shared.txt", "old");
    ASSERT_EQ(::chown(target.c_str(), 0, kSharedGroup), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
    const auto run = testing::RunInChild(
            [&] {
                AtomicFile file(target);
                if (file.WriteMode() != AtomicFile::Mode::Replace)
                    return 1;
                file.Write("new");
                file.Commit();
                return 0;
            },
            {.asNobody = true, .nobodyGroups = {kSharedGroup}});
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat after
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u) << "the owner could not be kept";
    EXPECT_EQ(after.st_gid, kSharedGroup) << "the group could";
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(ReadFile(target), "new");
}

// A writable file in a folder that takes no new file is written in place, once the replace was
// confirmed: same file, same links, new text; an abandoned write leaves it whole.
TEST(AtomicFile, WritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    TempTree tree;
    const std::string dir = tree.Dir("fixed");
    const std::string target = tree.File("fixed/out.txt", "old text that is longer");
    ASSERT_EQ(::link(target.c_str(), tree.Path("fixed/other-name").c_str()), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(tree.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    const auto run = testing::RunInChild(
            [&] {
                std::string report;
                try {
                    AtomicFile refused(target);
                    report += "replaced without the user's word; ";
                } catch (const FileError &e) {
                    report += std::string(e.what()) + "; ";
                }
                {
                    AtomicFile abandoned(target, true);
                    abandoned.Write("partial");
                }
                report += ReadFile(target) + "; ";
                AtomicFile file(target, true);
                report += file.WriteMode() == AtomicFile::Mode::InPlace ? "in place; " : "other; ";
                file.Write("new");
                file.Commit();
                std::fputs(report.c_str(), stdout);
                return 0;
            },
            {.asNobody = true});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Cannot create file \"" + target
                               + "\". Permission denied; old text that is longer; in place; ");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ReadFile(tree.Path("fixed/other-name")), "new");
    EXPECT_EQ(EntriesIn(dir), 2u);
}

} // namespace
} // namespace tresvane::platform
