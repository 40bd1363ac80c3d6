#pragma once

// The splitter's rule for both windows: how wide the panel on the bar's left is for a drag.

namespace tresvane::session {

// A drag to this width or less closes the panel.
inline constexpr int kSplitterMinSize = 30;

// The width of the panel for a drag to `wanted` pixels, where `room` is the widest the panel may
// be: `minSize` pixels or less closes the panel (0); an open panel is never narrower than
// `minSize` + 1 pixels nor wider than `room` (the narrowest open width wins over a smaller
// room). A layout scaled to a monitor's DPI scales `minSize` too.
int SplitPanelWidth(int wanted, int room, int minSize = kSplitterMinSize) noexcept;

} // namespace tresvane::session
