// The drives the chooser offers: the real file systems of the mount table, with their volume
// names.

#include "app/drives.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace tresvane::app {
namespace {

// Types are matched whole. One that is not listed, such as tmpfs, is still offered unless its
// mount point lies in a system area.
constexpr std::array kPseudoTypes = {
        "autofs",     "binfmt_misc", "bpf",      "cgroup",   "cgroup2", "configfs",
        "debugfs",    "devpts",      "devtmpfs", "efivarfs", "fusectl", "hugetlbfs",
        "mqueue",     "nsfs",        "proc",     "pstore",   "ramfs",   "rpc_pipefs",
        "securityfs", "selinuxfs",   "sysfs",    "tracefs",
};

constexpr std::array kSystemAreas = {"/proc", "/sys", "/dev", "/run"};

bool IsPseudo(std::string_view type)
{
    return std::find(kPseudoTypes.begin(), kPseudoTypes.end(), type) != kPseudoTypes.end();
}

// Compares whole path components: "/run" covers "/run" and "/run/x" but not "/runner". `area` must
// have no trailing slash; "/" is handled apart, because in "/home" no second slash follows it.
bool IsUnder(std::string_view path, std::string_view area)
{
    if (area == "/")
        return !path.empty() && path.front() == '/';
    // A path shorter than the area already fails the first comparison, so the character after the
    // area is read only when there is one.
    return path.substr(0, area.size()) == area
           && (path.size() == area.size() || path[area.size()] == '/');
}

bool InSystemArea(std::string_view path)
{
    // Removable media are mounted below /run/media by the desktop's disk service.
    if (IsUnder(path, "/run/media"))
        return false;
    return std::any_of(kSystemAreas.begin(), kSystemAreas.end(),
                       [path](const char *area) { return IsUnder(path, area); });
}

// Mount table fields escape blanks, tabs, new lines and backslashes as three octal digits.
std::string Unescape(std::string_view field)
{
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash, otherwise it is copied as it stands. "\040"
        // is octal for 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (std::all_of(digits.begin(), digits.end(),
                            [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(static_cast<char>(std::stoi(std::string(digits), nullptr, 8)));
                // Together with the loop's own step this passes all four characters of the escape.
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// Labels in /dev/disk/by-label escape unsafe bytes as \xHH.
std::string UnescapeLabel(std::string_view label)
{
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '\\' && i + 3 < label.size() && label[i + 1] == 'x') {
            const std::string hex(label.substr(i + 2, 2));
            char *end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // True only when both characters were read as a number: "\x20" gives a blank, while in
            // "\x4g" the reading stops after the 4 and the text is copied unchanged.
            if (end == hex.c_str() + 2) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(label[i]);
    }
    return out;
}

// The entries are links named after the label, so a link DATA that leads to /dev/sda1 becomes the
// entry "/dev/sda1" with the value "DATA".
std::map<std::string, std::string> VolumeNamesByDevice()
{
    std::map<std::string, std::string> names;
    std::error_code ec;
    // A missing directory sets `ec` and gives an empty map. A dangling link sets it too, but
    // increment() sets it anew before the next test, so only that link's name is lost.
    for (std::filesystem::directory_iterator it("/dev/disk/by-label", ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto device = std::filesystem::canonical(it->path(), ec);
        if (!ec)
            names[device.string()] = UnescapeLabel(it->path().filename().string());
    }
    return names;
}

} // namespace

// The line "36 25 8:1 / /mnt/My\040Disk rw shared:1 - ext4 /dev/sda1 rw" gives the mount point
// "/mnt/My Disk", the type "ext4" and the source "/dev/sda1".
std::vector<Drive> ParseMountInfo(std::string_view mountInfo)
{
    std::vector<Drive> drives;
    std::istringstream lines {std::string(mountInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        // Splitting at blanks is right only while the fields are still escaped, so Unescape() is
        // applied afterwards, field by field.
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string field; fields >> field;)
            parts.push_back(field);
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const auto dash = std::find(parts.begin(), parts.end(), "-");
        // The number of optional fields varies, so type and source are found from the dash. The
        // checks make sure that `parts[4]` and the two fields after the dash exist.
        if (parts.size() < 5 || dash == parts.end() || parts.end() - dash < 3)
            continue;
        Drive drive;
        drive.mountPoint = Unescape(parts[4]);
        drive.type = Unescape(*(dash + 1));
        drive.source = Unescape(*(dash + 2));
        if (drive.mountPoint.empty() || drive.mountPoint.front() != '/' || IsPseudo(drive.type)
            || InSystemArea(drive.mountPoint)) {
            continue;
        }
        // A later mount on the same point hides the earlier one.
        std::erase_if(drives,
                      [&](const Drive &earlier) { return earlier.mountPoint == drive.mountPoint; });
        // Moved only now, because the erasing above still compares with its mount point.
        drives.push_back(std::move(drive));
    }
    // Mount points are unique by now, so the order is fully determined.
    // DriveComboBox::RefreshDrives() compares whole lists and would take a changed order for a
    // changed table.
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        if ((a.mountPoint == "/") != (b.mountPoint == "/"))
            return a.mountPoint == "/";
        return a.mountPoint < b.mountPoint;
    });
    return drives;
}

std::vector<Drive> ListDrives()
{
    std::ifstream in("/proc/self/mountinfo");
    // A table that cannot be opened reads as empty text and so gives no drives.
    const std::string text {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Drive> drives = ParseMountInfo(text);
    std::erase_if(drives, [](const Drive &drive) {
        struct stat info
        {
        };
        // A mount point that stat() cannot examine stays in the list; only one known to be
        // something else than a directory is dropped.
        return ::stat(drive.mountPoint.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    });
    const auto names = VolumeNamesByDevice();
    for (Drive &drive : drives) {
        std::error_code ec;
        // Resolved like the keys of `names`, so a source that is itself a link to the device still
        // matches. A source that is no existing path leaves the volume name empty.
        const auto device = std::filesystem::canonical(drive.source, ec);
        if (!ec) {
            if (const auto found = names.find(device.string()); found != names.end())
                drive.volumeName = found->second;
        }
    }
    return drives;
}

std::string DriveCaption(const Drive &drive)
{
    const std::string &name = drive.volumeName.empty() ? drive.source : drive.volumeName;
    // With neither a volume name nor a source the mount point stands alone, without empty
    // brackets.
    return name.empty() ? drive.mountPoint : drive.mountPoint + " [" + name + "]";
}

int DriveIndexOf(const std::vector<Drive> &drives, std::string_view path)
{
    int best = -1;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::string &mount = drives[i].mountPoint;
        // With "/" and "/home" mounted, "/home/u" first matches "/" with length 1, then "/home"
        // with length 5, which wins. "/homes" stays with "/".
        if (IsUnder(path, mount) && (best < 0 || mount.size() > bestLength)) {
            best = static_cast<int>(i);
            bestLength = mount.size();
        }
    }
    return best;
}

} // namespace tresvane::app
