// The window's place on its screen: the geometry that keeps a framed window inside the available
// area.

#include "app/window_placement.h"

#include <algorithm>

namespace tresvane::app {
namespace {

// The start of a span of `length` placed at `start` and moved into [low, high] (inclusive) as far
// as it goes; a span longer than the room starts at `low`.
int Within(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

} // namespace

QRect FitWithin(QRect window, const QRect &available, const QMargins &frame, const QSize &minimum)
{
    const QRect room = available.marginsRemoved(frame);
    window.setWidth(std::max(minimum.width(), std::min(window.width(), room.width())));
    window.setHeight(std::max(minimum.height(), std::min(window.height(), room.height())));
    window.moveTo(Within(window.left(), window.width(), room.left(), room.right()),
                  Within(window.top(), window.height(), room.top(), room.bottom()));
    return window;
}

QMargins LikelyFrame(int titleBarHeight)
{
    constexpr int kBorder = 4;
    return {kBorder, titleBarHeight + kBorder, kBorder, kBorder};
}

} // namespace tresvane::app
