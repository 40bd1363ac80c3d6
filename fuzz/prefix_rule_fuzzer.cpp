// Checks the line prefix against a plain statement of the rule: the path is cut at its
// separators (a double-byte character is never one, whatever its trail byte); every byte of a
// component gives a blank mark and every separator a line mark; then comes the line mark (bare
// form), or the blank mark, the branch mark and the horizontal mark once more than the last
// component has bytes (connector form). An empty path gives nothing.
//
// Input: one flag byte (bit 0: bare form, bit 1: backslash as the separator instead of "/"),
// then the line, blank, branch and horizontal marks and the path, separated by NUL bytes; a
// missing field is empty.

#include "listing/line_prefix.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsTrailByte(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

std::vector<std::string_view> Components(std::string_view path, char separator)
{
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size();) {
        const auto b = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(b) && i + 1 < path.size()
            && IsTrailByte(static_cast<unsigned char>(path[i + 1]))) {
            i += 2;
        } else if (path[i] == separator) {
            components.push_back(path.substr(start, i - start));
            start = ++i;
        } else {
            ++i;
        }
    }
    components.push_back(path.substr(start));
    return components;
}

std::string Repeat(std::string_view mark, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += mark;
    return out;
}

std::string Reference(std::string_view path, bool bare, const tresvane::listing::LineMarks &marks,
                      char separator)
{
    if (path.empty())
        return {};
    const std::vector<std::string_view> components = Components(path, separator);
    std::string prefix;
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0)
            prefix += marks.line.Bytes();
        prefix += Repeat(marks.blank.Bytes(), components[i].size());
    }
    if (bare)
        return prefix + std::string(marks.line.Bytes());
    return prefix + std::string(marks.blank.Bytes()) + std::string(marks.branch.Bytes())
           + Repeat(marks.horizontal.Bytes(), components.back().size() + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 4096)
        return -1;
    const bool bare = (data[0] & 1) != 0;
    const char separator = (data[0] & 2) != 0 ? '\\' : '/';
    std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string_view fields[5];
    for (std::size_t f = 0; f < 5 && !rest.empty(); ++f) {
        const std::size_t end = f < 4 ? rest.find('\0') : std::string_view::npos;
        fields[f] = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    using tresvane::platform::NarrowView;
    const tresvane::listing::LineMarks marks {NarrowView(fields[0]), NarrowView(fields[1]),
                                              NarrowView(fields[2]), NarrowView(fields[3])};
    const std::string_view path = fields[4];

    const std::string expected = Reference(path, bare, marks, separator);
    if (tresvane::listing::MakeLinePrefix(NarrowView(path), bare, marks, separator).Bytes()
        != expected)
        std::abort();
    tresvane::platform::NarrowString appended(std::string("kept"));
    tresvane::listing::AppendLinePrefix(appended, NarrowView(path), bare, marks, separator);
    if (appended.Bytes() != "kept" + expected)
        std::abort();
    return 0;
}
