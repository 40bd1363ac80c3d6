#pragma once

// The form's panels and the splitter between the directory chooser and the view.

#include "app_win/owned_window.h"
#include "session/splitter_rule.h"

#include <windows.h>

namespace tresvane::winapp {

// A panel: a plain child window that holds controls. It passes the tab order on to its children
// (WS_EX_CONTROLPARENT) and hands their notifications (commands, colours, owner drawing) to the
// top-level window, which handles them all.
HWND CreatePanel(HWND parent, int id);

// The splitter: a 3-pixel bar between a panel on its left and the control on its right. Dragging
// it with the left button asks its top-level window to move the bar with kSplitterDrag (wParam:
// the bar's left edge in its parent that the drag points at, in pixels; it may be negative).
HWND CreateSplitter(HWND parent, int id);
inline constexpr UINT kSplitterDrag = WM_APP + 1;

// The splitter's rule (session/splitter_rule.h): 30 pixels or less closes the panel, scaled with
// the layout where the layout is scaled.
using session::kSplitterMinSize;
using session::SplitPanelWidth;

} // namespace tresvane::winapp
