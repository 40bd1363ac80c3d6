// Checks the wildcard matcher against a plain dynamic-programming matcher of the rules: masks and
// names are cut into characters (a double-byte character is one), "*" takes any run of them,
// "?" exactly one, ASCII letters match either case; a mask ending in ".*" also matches a name
// without a dot as its part before ".*" does; a mask ending in "." (other than ".") matches only
// names without a dot, as its part before the "." does; an empty mask, or one holding "/",
// matches nothing.
//
// Input: the mask, a NUL byte, the name. Both are cut to 260 bytes.

#include "platform/wildcard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// The characters of a text; a letter is kept in lower case, a double-byte character as one
// value above 0xFF.
std::vector<unsigned> Characters(std::string_view text)
{
    std::vector<unsigned> chars;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        if (b >= 0x81 && b <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F) {
            chars.push_back(0x10000U | unsigned {b} << 8 | next);
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            chars.push_back(b + ('a' - 'A'));
        } else {
            chars.push_back(b);
        }
    }
    return chars;
}

// match[i][j]: the first i characters of the mask match the first j characters of the name.
bool Matches(std::string_view maskText, std::string_view nameText)
{
    const std::vector<unsigned> mask = Characters(maskText);
    const std::vector<unsigned> name = Characters(nameText);
    std::vector<std::vector<bool>> match(mask.size() + 1, std::vector<bool>(name.size() + 1));
    match[0][0] = true;
    for (std::size_t i = 1; i <= mask.size(); ++i) {
        for (std::size_t j = 0; j <= name.size(); ++j) {
            if (mask[i - 1] == '*')
                match[i][j] = match[i - 1][j] || (j > 0 && match[i][j - 1]);
            else if (j > 0)
                match[i][j]
                        = match[i - 1][j - 1] && (mask[i - 1] == '?' || mask[i - 1] == name[j - 1]);
        }
    }
    return match[mask.size()][name.size()];
}

bool Reference(std::string_view mask, std::string_view name)
{
    if (mask.empty() || mask.find('/') != std::string_view::npos)
        return false;
    const bool nameHasDot = name.find('.') != std::string_view::npos;
    if (mask.size() > 1 && mask.back() == '.')
        return !nameHasDot && Matches(mask.substr(0, mask.size() - 1), name);
    if (Matches(mask, name))
        return true;
    return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && !nameHasDot
           && Matches(mask.substr(0, mask.size() - 2), name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos)
        return -1;
    const std::string_view mask = input.substr(0, split).substr(0, 260);
    const std::string_view name = input.substr(split + 1).substr(0, 260);
    if (name.empty())
        return -1; // a directory entry always has a name
    using tresvane::platform::NarrowView;
    if (tresvane::platform::MatchesMask(NarrowView(mask), NarrowView(name))
        != Reference(mask, name))
        std::abort();
    return 0;
}
