#pragma once

#include <QApplication>
#include <memory>

namespace tresvane::app {

// Makes the application object as the program starts it: the browser engine prepared, its
// start-up report and the pane's page console kept off the terminal (the user's
// QT_LOGGING_RULES, which Qt reads after the program's own rules, still bring them back), and
// Qt's own texts in Chinese. `argc` and `argv` (Qt's options only) must outlive the application.
//
// When the platform cannot open the display, the program ends here with status 1 and one line
// on standard error in its own form, "tresvane: cannot open the display (REASON).", REASON being
// "DISPLAY is not set" or what the platform reported, instead of Qt's abort. What Qt reports
// while the display opens is held back until the display is open, then told as Qt tells it.
std::unique_ptr<QApplication> StartApplication(int &argc, char **argv);

// The reason "cannot open the display" gives: "DISPLAY is not set" when neither DISPLAY nor
// WAYLAND_DISPLAY is set and no platform was chosen (QT_QPA_PLATFORM, -platform), else the
// platform's first report (without its full stops; empty when it made none).
QString DisplayFailureReason(const QString &platformReport, bool displaySet, bool platformChosen);

} // namespace tresvane::app
