#pragma once

// The main window for assistive tools (screen readers): a name for every control that has no
// text of its own to speak, and the roles Qt would give wrongly: the window is a frame, and the
// drive chooser is named by what it is rather than by the drive it shows.

namespace Ui {
class TFMain;
} // namespace Ui

namespace tresvane::app {

// Installs, once for the application, the interfaces of the window and of the drive chooser:
// before the controls are made, which may be asked for their interfaces as they are set up.
void InstallWindowAccessible();

// Names the controls of the form `ui` (the window's own names stay as designed).
void NameControlsForAssistiveTools(Ui::TFMain &ui);

} // namespace tresvane::app
