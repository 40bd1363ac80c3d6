// The splitter's rule: the panel's width for a drag, closed at the least width or below.

#include "session/splitter_rule.h"

#include <algorithm>

namespace tresvane::session {

int SplitPanelWidth(int wanted, int room, int minSize) noexcept
{
    if (wanted <= minSize)
        return 0;
    return std::max(minSize + 1, std::min(wanted, room));
}

} // namespace tresvane::session
