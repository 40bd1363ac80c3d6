// Paths apart from any system: joining, components, directory and base names, the logical
// absolute form.

#include "platform/path.h"

#include "platform/codepage.h"

#include <algorithm>

namespace tresvane::platform {

// Joins and takes apart path text without asking the file system. Narrow paths are scanned from
// the front, because a trail byte can only be told from a separator by knowing where each
// character starts. Native paths are searched bytewise, and LogicalAbsolutePath builds its result
// from the parts PathComponents yields.
bool EndsWithSeparator(NarrowView path, char separator) noexcept
{
    bool separatorLast = false;
    for (std::size_t i = 0; i < path.Size(); ++i) {
        separatorLast = false;
        // Skips the trail byte and leaves separatorLast false, so a path ending in a double-byte
        // character gives false.
        if (IsDoubleByteAt(path, i))
            ++i;
        else
            separatorLast = path[i] == separator;
    }
    return separatorLast;
}

NarrowString JoinPath(NarrowView dir, NarrowView name, char separator)
{
    NarrowString joined;
    joined.Reserve(dir.Size() + 1 + name.Size());
    joined.Append(dir);
    if (!EndsWithSeparator(dir, separator))
        joined.PushBack(separator);
    joined.Append(name);
    return joined;
}

std::string JoinNativePath(std::string_view dir, std::string_view name)
{
    std::string joined;
    joined.reserve(dir.size() + 1 + name.size());
    joined.append(dir);
    if (dir.empty() || dir.back() != kNativeSeparator)
        joined.push_back(kNativeSeparator);
    joined.append(name);
    return joined;
}

std::vector<std::string> PathComponents(std::string_view path, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        // Without a further separator, find gives npos, which min cuts to the path's length. For
        // "a//b" the ranges are 0-1, 2-2 (empty, dropped) and 3-4; start then becomes 5 and the
        // loop ends.
        const std::size_t end = std::min(path.find(separator, start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string DirectoryOf(std::string_view path)
{
    const auto slash = path.rfind(kNativeSeparator);
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return std::string(1, kNativeSeparator);
    return std::string(path.substr(0, slash));
}

std::string BaseNameOf(std::string_view path)
{
    const auto slash = path.rfind(kNativeSeparator);
    // After a trailing separator, slash + 1 equals the size, which substr accepts and answers with
    // an empty view.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string LogicalAbsolutePath(std::string_view path, std::string_view base)
{
    std::vector<std::string> parts;
    if (path.empty() || path.front() != kNativeSeparator)
        parts = PathComponents(base);
    for (std::string &part : PathComponents(path)) {
        // With base "/a/b", the path "../x/./y" drops "b", adds "x", ignores "." and adds "y",
        // giving "/a/x/y".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (part != ".") {
            parts.push_back(std::move(part));
        }
    }
    std::string result;
    for (const std::string &part : parts) {
        result += kNativeSeparator;
        result += part;
    }
    return result.empty() ? std::string(1, kNativeSeparator) : result;
}

} // namespace tresvane::platform
