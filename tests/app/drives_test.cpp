// The drive list read from a mount table.

#include "app/drives.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tresvane::app {
namespace {

// Tests how drives are read and used: ParseMountInfo turns mount table text into Drive entries,
// DriveCaption labels one of them, and DriveIndexOf finds the entry that holds a path. These run
// on fixed input, while the last test asks the running system through ListDrives. The helper
// reduces a list to its mount points, so one comparison checks both which entries were kept and
// their order.
std::vector<std::string> MountPoints(const std::vector<Drive> &drives)
{
    std::vector<std::string> points;
    for (const Drive &drive : drives)
        points.push_back(drive.mountPoint);
    return points;
}

TEST(ParseMountInfoTest, KeepsRealFileSystemsWithRootFirst)
{
    // The type alone does not decide: tmpfs is kept at /tmp but dropped at /dev/shm and
    // /run/user/1000. The optional fields before the lone dash, such as shared:1, may be absent,
    // \040 must come out as a space, and the malformed line is skipped.
    const char *table = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                        "22 27 0:21 / /sys rw,relatime - sysfs sysfs rw\n"
                        "23 27 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
                        "25 23 0:23 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
                        "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                        "40 27 0:38 / /run/user/1000 rw - tmpfs tmpfs rw\n"
                        "41 27 8:17 / /media/usb\\040stick rw master:3 - vfat /dev/sdb1 rw\n"
                        "42 27 0:40 / /tmp rw - tmpfs tmpfs rw\n"
                        "43 27 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                        "44 43 0:41 / /home/me/.cache/doc rw - fuse.portal portal rw\n"
                        "45 27 0:42 / /mnt/cg rw - cgroup2 cgroup2 rw\n"
                        "46 27 0:43 / /mnt/data rw - ext4 /dev/sdc1 rw\n"
                        "47 27 0:44 / /mnt/data rw - xfs /dev/sdd1 rw\n"
                        "48 40 11:0 / /run/media/me/DISC ro - iso9660 /dev/sr0 ro\n"
                        "malformed line\n";
    const std::vector<Drive> drives = ParseMountInfo(table);
    EXPECT_EQ(MountPoints(drives),
              (std::vector<std::string> {"/", "/home", "/home/me/.cache/doc", "/media/usb stick",
                                         "/mnt/data", "/run/media/me/DISC", "/tmp"}));
    EXPECT_EQ(drives[0].source, "/dev/vda");
    // Two lines mount on /mnt/data; the later one, xfs, replaces ext4 in the single entry at index
    // 4.
    EXPECT_EQ(drives[4].type, "xfs");
    EXPECT_EQ(drives[4].source, "/dev/sdd1");
}

TEST(DriveCaptionTest, ShowsTheVolumeNameOrTheSource)
{
    EXPECT_EQ(DriveCaption({"/data", "/dev/sdb1", "Backup", "ext4"}), "/data [Backup]");
    EXPECT_EQ(DriveCaption({"/", "/dev/vda", "", "ext4"}), "/ [/dev/vda]");
    EXPECT_EQ(DriveCaption({"/x", "", "", "ext4"}), "/x");
}

TEST(DriveIndexOfTest, TakesTheLongestMountPointAboveThePath)
{
    const std::vector<Drive> drives {
            {"/", "", "", ""}, {"/home", "", "", ""}, {"/home/me/disk", "", "", ""}};
    // A mount point matches whole path components only: /homework belongs to / (0), not to /home
    // (1).
    const struct
    {
        const char *path;
        int drive;
    } cases[] = {
            {"/", 0},         {"/etc", 0},          {"/home", 1},           {"/home/me", 1},
            {"/homework", 0}, {"/home/me/disk", 2}, {"/home/me/disk/a", 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DriveIndexOf(drives, c.path), c.drive) << c.path;
    EXPECT_EQ(DriveIndexOf({}, "/etc"), -1);
}

TEST(ListDrivesTest, ThisSystemOffersTheRootAndOnlyDirectories)
{
    const std::vector<Drive> drives = ListDrives();
    // front() below needs an element, so an empty list ends the test here.
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front().mountPoint, "/");
    for (const Drive &drive : drives)
        EXPECT_TRUE(std::filesystem::is_directory(drive.mountPoint)) << drive.mountPoint;
}

} // namespace
} // namespace tresvane::app
