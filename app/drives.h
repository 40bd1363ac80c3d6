#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tresvane::app {

// A mounted file system that holds directories: what the drive chooser offers.
struct Drive
{
    std::string mountPoint; // native path
    std::string source; // the device or source the file system was mounted from
    std::string volumeName; // its label, when it has one
    std::string type; // file system type

    bool operator==(const Drive &) const = default;
};

// The drives described by the text of a mountinfo table (the format of /proc/self/mountinfo):
// pseudo file systems and everything mounted under /proc, /sys, /dev and /run are left out, a
// mount point mounted over keeps only its last file system, "/" comes first and the others follow
// in the order of their paths. Volume names are left empty.
std::vector<Drive> ParseMountInfo(std::string_view mountInfo);

// The drives of this process: the table of /proc/self/mountinfo, without mount points that are
// not directories (files bound over files), with volume names from /dev/disk/by-label.
std::vector<Drive> ListDrives();

// The text the drive chooser shows for a drive: its mount point, then its volume name or, without
// one, its source in brackets.
std::string DriveCaption(const Drive &drive);

// The index of the drive that holds the native absolute path `path` (the longest mount point
// that is `path` or one of its ancestors), or -1 when none does.
int DriveIndexOf(const std::vector<Drive> &drives, std::string_view path);

} // namespace tresvane::app
