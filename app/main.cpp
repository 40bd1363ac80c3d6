#include "app/qt_translations.h"
#include "app/tfmain.h"
#include "maker_page/maker_page.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    tresvane::maker::PrepareEngineEnvironment();
    QApplication application(argc, argv);
    tresvane::app::InstallQtTranslations();
    tresvane::app::TFMain window;
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    return QApplication::exec();
}
