#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace tresvane::app {

// The geometry (the window's inside, as QWidget::geometry) that keeps a window whose frame adds
// `frame` around it inside `available`: a window that fits stays where it is; one that reaches
// past an edge is moved back in; one larger than the area is made as large as the area allows,
// never smaller than `minimum`.
QRect FitWithin(QRect window, const QRect &available, const QMargins &frame, const QSize &minimum);

// The frame a window manager is likely to draw around a window that has none yet (before it is
// first shown): a title bar of `titleBarHeight` and thin borders.
QMargins LikelyFrame(int titleBarHeight);

} // namespace tresvane::app
