#pragma once

// Names for assistive tools (screen readers) of the controls that have no text of their own to
// speak: the edits, the choosers, the panels, the splitter and the output view. A named control
// answers WM_GETOBJECT for its client area with the system's own accessible object for it, only
// with the name given here and, where the control has a tooltip, the tip's text as its help.
// Through UI Automation the same name is given to the system's proxies as an annotation.

#include "platform/codepage.h"
#include "session/messages.h"

#include <string>
#include <windows.h>

namespace tresvane::winapp {

class TFMain;

// The name of the text's window, the output view or the editor in its place.
inline const std::wstring kOutputNameText = platform::NativeFromUtf8(session::kOutputName);
inline const wchar_t *const kOutputName = kOutputNameText.c_str();

// Names `control` with `name` (none: the control's own name stays) and gives it the text of its
// tool in `tips` (owned by `tipsOwner`, the tool's id the control's handle) as help. The name
// holds while the control lives.
void NameForAssistiveTools(HWND control, const std::wstring &name, HWND tips = nullptr,
                           HWND tipsOwner = nullptr);

// Names every control of `window` whose text does not name it, and gives the controls with a
// tip in `tips` their help.
void NameControlsForAssistiveTools(const TFMain &window, HWND tips);

} // namespace tresvane::winapp
