#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tresvane::winapp {

// Type-to-find in a list: the letters typed one after another, each within the pause of the one
// before, make a prefix that the next row whose name begins with it (letter case aside) matches.
// A pause starts a new search from the row after the highlighted one; the same letter typed again
// and again steps through the rows that begin with it. Times are in milliseconds of the system's
// clock (a message's time), which may wrap around.
class TypeToFind
{
public:
    // Letters further apart than this start a new search.
    static constexpr std::uint32_t kPause = 1000;

    // The row to highlight after `letter` was typed at `time`, with row `current` highlighted
    // (-1: none) among rows named `names`; -1 when no row matches, which keeps the highlight.
    int Type(wchar_t letter, std::uint32_t time, int current,
             const std::vector<std::wstring> &names);

private:
    std::wstring m_typed;
    std::uint32_t m_lastTime = 0;
};

} // namespace tresvane::winapp
