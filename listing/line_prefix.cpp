// The line prefix: the marks that stand below the separators of an entry's path.

#include "listing/line_prefix.h"

#include "platform/codepage.h"

namespace tresvane::listing {

void AppendLinePrefix(platform::NarrowString &out, platform::NarrowView path, bool bare,
                      const LineMarks &marks, char separator)
{
    if (path.Empty())
        return;
    std::size_t lastComponent = 0; // bytes after the last separator
    for (std::size_t i = 0; i < path.Size();) {
        // Tested before the separator, since a trail byte may have the separator's value (0x5C is
        // a backslash); stepping over both bytes keeps such a character from being cut in two.
        if (platform::IsDoubleByteAt(path, i)) {
            out.Append(marks.blank);
            out.Append(marks.blank);
            lastComponent += 2;
            i += 2;
        } else if (path[i] == separator) {
            out.Append(marks.line);
            // A path that ends in a separator leaves this at zero, so its connector gets a single
            // horizontal mark.
            lastComponent = 0;
            ++i;
        } else {
            out.Append(marks.blank);
            ++lastComponent;
            ++i;
        }
    }
    if (bare) {
        out.Append(marks.line);
        return;
    }
    out.Append(marks.blank);
    out.Append(marks.branch);
    // Runs once more than the component has bytes: "ab/cde" cut at "/" ends with lastComponent 3
    // and gets four horizontal marks.
    for (std::size_t i = 0; i <= lastComponent; ++i)
        out.Append(marks.horizontal);
}

platform::NarrowString MakeLinePrefix(platform::NarrowView path, bool bare, const LineMarks &marks,
                                      char separator)
{
    platform::NarrowString prefix;
    AppendLinePrefix(prefix, path, bare, marks, separator);
    return prefix;
}

} // namespace tresvane::listing
