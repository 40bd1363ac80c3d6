#include "listing/line_prefix.h"

#include "platform/codepage.h"

namespace tresvane::listing {

void AppendLinePrefix(platform::NarrowString &out, platform::NarrowView path, bool bare,
                      const LineMarks &marks, char separator)
{
    if (path.empty())
        return;
    std::size_t lastComponent = 0; // bytes after the last separator
    for (std::size_t i = 0; i < path.size();) {
        if (platform::IsDoubleByteAt(path, i)) {
            out.append(marks.blank);
            out.append(marks.blank);
            lastComponent += 2;
            i += 2;
        } else if (path[i] == separator) {
            out.append(marks.line);
            lastComponent = 0;
            ++i;
        } else {
            out.append(marks.blank);
            ++lastComponent;
            ++i;
        }
    }
    if (bare) {
        out.append(marks.line);
        return;
    }
    out.append(marks.blank);
    out.append(marks.branch);
    for (std::size_t i = 0; i <= lastComponent; ++i)
        out.append(marks.horizontal);
}

platform::NarrowString MakeLinePrefix(platform::NarrowView path, bool bare, const LineMarks &marks,
                                      char separator)
{
    platform::NarrowString prefix;
    AppendLinePrefix(prefix, path, bare, marks, separator);
    return prefix;
}

} // namespace tresvane::listing
