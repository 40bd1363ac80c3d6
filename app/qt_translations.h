#pragma once

#include <QStringList>

namespace tresvane::app {

// Makes Qt's own texts (the file dialog, the message box buttons, the context menus of the view
// and of the browser pane) Chinese, to match the window: sets Chinese (China) as the default
// locale and installs Qt's simplified Chinese translations of qtbase and, where they are
// installed, of qtwebengine, from Qt's translation folder. Call it once, after the application
// object is made and before any window. Returns the catalogues it installed (for instance
// "qtbase_zh_CN"); a missing one is left out and Qt's English texts stay for it.
QStringList InstallQtTranslations();

} // namespace tresvane::app
