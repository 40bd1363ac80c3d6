#pragma once

// What the walk tests share: a host that records, and listings compared by their shape.

#include "listing/line_prefix.h"
#include "listing/walk.h"
#include "platform/path.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tresvane::listing::testing {

// A host whose settings are plain fields of narrow bytes; the pump runs a test's hook.
class RecordingHost : public WalkHost
{
public:
    std::vector<std::string> lines; // the bytes of each line
    std::string lineMark = "+", blank = ".", branch = ">", horizontal = "-", mask = "*.*";
    bool space = false, hideFiles = false, stop = false;
    int pumps = 0;
    std::function<void()> onPump;
    std::size_t failAtLine = SIZE_MAX;

    void AppendLine(platform::NarrowView line) override
    {
        if (lines.size() == failAtLine)
            throw std::runtime_error("view is full");
        lines.emplace_back(line.Bytes());
    }
    platform::NarrowString LineMark() override { return platform::NarrowString(lineMark); }
    platform::NarrowString BlankMark() override { return platform::NarrowString(blank); }
    platform::NarrowString BranchMark() override { return platform::NarrowString(branch); }
    platform::NarrowString HorizontalMark() override { return platform::NarrowString(horizontal); }
    bool SpaceMode() override { return space; }
    bool HideFiles() override { return hideFiles; }
    platform::NarrowString FileMask() override { return platform::NarrowString(mask); }
    void PumpMessages() override
    {
        ++pumps;
        if (onPump)
            onPump();
    }
    bool StopRequested() override { return stop; }
};

// The expected shape of a listing: the files of a directory, then its subdirectories with
// their own shapes. Names are narrow.
struct Node
{
    std::vector<std::string> files;
    std::map<std::string, Node> dirs;
};

// The shape with the files of every directory left out.
inline Node WithoutFiles(Node node)
{
    node.files.clear();
    for (auto &[name, child] : node.dirs)
        child = WithoutFiles(std::move(child));
    return node;
}

inline bool StartsWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// The marks of a test, narrow bytes.
inline LineMarks Marks(std::string_view line, std::string_view blank, std::string_view branch,
                       std::string_view horizontal)
{
    return {platform::NarrowView(line), platform::NarrowView(blank), platform::NarrowView(branch),
            platform::NarrowView(horizontal)};
}

// The bytes of the prefix of a line for an entry of the directory `path` (narrow bytes).
inline std::string Prefix(std::string_view path, bool bare, const LineMarks &marks)
{
    return MakeLinePrefix(platform::NarrowView(path), bare, marks).Bytes();
}

// The narrow path of `name` in the directory `path`, as bytes.
inline std::string Join(std::string_view path, std::string_view name)
{
    return platform::JoinPath(platform::NarrowView(path), platform::NarrowView(name),
                              kPathSeparator)
            .Bytes();
}

// Reads a listing back into its shape: the walk writes a directory's file lines with the
// connector prefix of that directory, then each subdirectory's line with its bare prefix,
// followed by that subdirectory's own lines. Lines that do not fit are kept aside.
inline Node Parse(const std::vector<std::string> &lines, std::size_t &i, const std::string &path,
                  const LineMarks &marks)
{
    Node node;
    const std::string filePrefix = Prefix(path, false, marks);
    const std::string dirPrefix = Prefix(path, true, marks);
    while (i < lines.size() && StartsWith(lines[i], filePrefix))
        node.files.push_back(lines[i++].substr(filePrefix.size()));
    while (i < lines.size() && StartsWith(lines[i], dirPrefix)
           && !StartsWith(lines[i].substr(dirPrefix.size()), marks.blank.Bytes())) {
        const std::string name = lines[i++].substr(dirPrefix.size());
        node.dirs[name] = Parse(lines, i, Join(path, name), marks);
    }
    return node;
}

// The listing of a shape, with siblings in name order, so listings compare whatever order the
// file system gives.
inline void Render(const Node &node, const std::string &path, const LineMarks &marks,
                   std::vector<std::string> &out)
{
    std::vector<std::string> files = node.files;
    std::sort(files.begin(), files.end());
    for (const std::string &f : files)
        out.push_back(Prefix(path, false, marks) + f);
    for (const auto &[name, child] : node.dirs) {
        out.push_back(Prefix(path, true, marks) + name);
        Render(child, Join(path, name), marks, out);
    }
}

// Lines one per line, for a readable diff when a comparison fails.
inline std::string Diffable(const std::vector<std::string> &lines)
{
    std::string s;
    for (const auto &l : lines)
        s += l + "\n";
    return s;
}

// A listing with siblings in name order; lines out of place are marked at the end.
inline std::vector<std::string> Canonical(const std::vector<std::string> &lines,
                                          const std::string &root, const LineMarks &marks)
{
    std::size_t i = 0;
    const Node node = Parse(lines, i, root, marks);
    std::vector<std::string> out;
    Render(node, root, marks, out);
    for (; i < lines.size(); ++i)
        out.push_back("not in place: " + lines[i]);
    return out;
}

inline std::vector<std::string> Rendered(const Node &node, const std::string &root,
                                         const LineMarks &marks)
{
    std::vector<std::string> out;
    Render(node, root, marks, out);
    return out;
}

} // namespace tresvane::listing::testing
