// Starts the application as the program does and shows the window on the maker's page given as
// its argument; ends once the page was loaded and checked and a script has run in it, so that
// whatever the start writes has been written.

#include "app/application_start.h"
#include "app/tfmain.h"
#include "maker_page/maker_page_view.h"

#include <QWebEnginePage>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    // A start that never ends fails the test instead of holding it up.
    ::alarm(120);
    const QUrl page = QUrl::fromUserInput(QString::fromLocal8Bit(argv[1]));
    int qtArgc = 1;
    const auto application = tresvane::app::StartApplication(qtArgc, argv);
    tresvane::app::TFMain window(nullptr, page);
    tresvane::maker::MakerPageView *pane = window.MakerPage();
    QObject::connect(pane, &tresvane::maker::MakerPageView::CheckFinished, &window, [pane] {
        // The page's console messages come before the answer to a script run after them.
        pane->page()->runJavaScript(QStringLiteral("0"),
                                    [](const QVariant &) { QApplication::quit(); });
    });
    window.show();
    return QApplication::exec();
}
