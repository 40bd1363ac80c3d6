// The wildcard mask: an entry's narrow name matched against "*", "?" and case-blind letters.

#include "platform/wildcard.h"

#include "platform/codepage.h"

#include <cstdint>
#include <vector>

namespace tresvane::platform {
namespace {

// A text cut into characters: a single byte, or a lead and trail byte as one unit. ASCII letters
// are folded to lower case; the bytes of a double-byte character are never folded.
std::vector<std::uint16_t> Characters(NarrowView text)
{
    std::vector<std::uint16_t> chars;
    chars.reserve(text.Size());
    for (std::size_t i = 0; i < text.Size();) {
        if (IsDoubleByteAt(text, i)) {
            chars.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) << 8
                                                       | static_cast<unsigned char>(text[i + 1])));
            i += 2;
        } else {
            auto b = static_cast<unsigned char>(text[i]);
            if (b >= 'A' && b <= 'Z')
                b = static_cast<unsigned char>(b - 'A' + 'a');
            chars.push_back(b);
            ++i;
        }
    }
    return chars;
}

bool Glob(const std::vector<std::uint16_t> &mask, const std::vector<std::uint16_t> &name)
{
    std::size_t m = 0, n = 0;
    std::size_t starMask = SIZE_MAX, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (starMask != SIZE_MAX) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// True when the mask holds a path separator ("/", and "\" on Windows, where the trail byte of a
// double-byte character is no separator): such a mask names no entry of one directory.
bool HoldsSeparator(NarrowView mask) noexcept
{
    for (std::size_t i = 0; i < mask.Size(); ++i) {
        if (IsDoubleByteAt(mask, i))
            ++i;
        else if (mask[i] == '/')
            return true;
#ifdef _WIN32
        else if (mask[i] == '\\')
            return true;
#endif
    }
    return false;
}

bool HasDot(NarrowView name) noexcept
{
    return name.Bytes().find('.') != std::string_view::npos;
}

} // namespace

bool MatchesMask(NarrowView mask, NarrowView name) noexcept
{
    if (mask.Empty() || HoldsSeparator(mask) || name.Empty())
        return false;
    if (mask.Bytes() == "*" || mask.Bytes() == "*.*")
        return true;
    try {
        if (mask.Size() > 1 && mask.Back() == '.') {
            return !HasDot(name)
                   && Glob(Characters(mask.Substr(0, mask.Size() - 1)), Characters(name));
        }
        const auto nameChars = Characters(name);
        if (Glob(Characters(mask), nameChars))
            return true;
        return mask.Size() >= 2 && mask.Bytes().ends_with(".*") && !HasDot(name)
               && Glob(Characters(mask.Substr(0, mask.Size() - 2)), nameChars);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace tresvane::platform
