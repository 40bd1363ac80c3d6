// Qt's own texts in the window are Chinese: the save dialog, the message box buttons, the context
// menus of the view and of the browser pane; and the pane's menu holds only what suits a fixed
// page.

#include "app/qt_translations.h"
#include "maker_page/maker_page_view.h"
#include "window_fixture.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

namespace tresvane::testing {
namespace {

// The translations are installed once, before any window, as main() does.
class QtTranslationsEnvironment : public ::testing::Environment
{
public:
    // googletest runs this once before the first test, so the windows and menus the tests build
    // find the translators already installed. The names returned are kept for the first test
    // below.
    void SetUp() override { s_installed = app::InstallQtTranslations(); }
    static inline QStringList s_installed;
};

// The pointer is there for its initialiser: registration runs while the program's globals are set
// up, before the tests are started. googletest takes ownership of the environment, so nothing here
// deletes it.
const auto *const kTranslations
        = ::testing::AddGlobalTestEnvironment(new QtTranslationsEnvironment);

// A text a user reads as Chinese: without its mnemonic ("(&S)") and shortcut (after a tab), it
// holds a Chinese character and no Latin letter.
bool IsChinese(QString text)
{
    // The alternative with brackets comes first so that the letter goes with its mnemonic:
    // "保存(&S)\tCtrl+S" becomes "保存". Removing the "&" alone would leave "(S)", whose Latin letter
    // fails the check below.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&|\\t.*$")));
    static const QRegularExpression kHan(QStringLiteral("\\p{Han}"));
    static const QRegularExpression kLatin(QStringLiteral("[A-Za-z]"));
    // Both halves matter: an empty text fails for want of a Chinese character, and a half
    // translated one fails for its Latin letters.
    return text.contains(kHan) && !text.contains(kLatin);
}

// Every action of `menu` with its text, for failure messages.
std::string Texts(const QList<QAction *> &actions)
{
    // The brackets keep an action without text visible: a separator shows as "[]".
    std::string texts;
    for (const QAction *action : actions)
        texts += "[" + action->text().toStdString() + "] ";
    return texts;
}

TEST(QtTranslations, BaseAndBrowserCataloguesAreInstalled)
{
    EXPECT_TRUE(QtTranslationsEnvironment::s_installed.contains(QStringLiteral("qtbase_zh_CN")))
            << QtTranslationsEnvironment::s_installed.join(' ').toStdString();
    // The browser's catalogue where Qt ships it.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The expectation follows the file on disk, so the test holds on a Qt without this catalogue,
    // yet fails if one that is there was not installed.
    const bool shipped = QFile::exists(folder + QStringLiteral("/qtwebengine_zh_CN.qm"));
    EXPECT_EQ(QtTranslationsEnvironment::s_installed.contains(QStringLiteral("qtwebengine_zh_CN")),
              shipped);
    // A default-constructed QLocale is the program's default locale, so this covers what Qt
    // formats by locale as well as the translated texts.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

TEST_F(WindowTest, SaveDialogSpeaksChinese)
{
    auto *dialog = Get<QFileDialog>("SaveDialog1");
    ASSERT_NE(dialog, nullptr);
    // A native dialog has no Qt labels or buttons among its children, and the lookups below would
    // then fail for a reason that has nothing to do with translation.
    ASSERT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog)
                || !dialog->findChildren<QLabel *>().isEmpty())
            << "the dialog has no widgets of Qt's own to check";
    // These are the object names Qt gives the labels of its own file dialog. If one is not found,
    // the test ends there and names it.
    for (const char *label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        auto *widget = dialog->findChild<QLabel *>(QString::fromLatin1(label));
        ASSERT_NE(widget, nullptr) << label;
        EXPECT_TRUE(IsChinese(widget->text())) << label << ": " << widget->text().toStdString();
    }
    auto *buttons = dialog->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    // Without this, a dialog with no buttons would pass the loop below unchecked.
    ASSERT_FALSE(buttons->buttons().isEmpty());
    for (QAbstractButton *button : buttons->buttons())
        EXPECT_TRUE(IsChinese(button->text())) << button->text().toStdString();
    EXPECT_TRUE(IsChinese(dialog->windowTitle())) << dialog->windowTitle().toStdString();
}

TEST(QtTranslations, MessageBoxButtonsAreChinese)
{
    // The box is never shown; its standard buttons get their texts as soon as they are created.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tresvane"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    for (QAbstractButton *button : box.buttons())
        EXPECT_TRUE(IsChinese(button->text())) << button->text().toStdString();
}

TEST_F(WindowTest, ViewContextMenuIsChinese)
{
    app::OutputView *view = StoreView();
    ASSERT_NE(view, nullptr);
    // The line goes straight into the store, so the view has to be told of it with LinesAppended,
    // and SelectAll comes last to have something to select.
    view->Store().Append(platform::ToAnsi(std::string("abc")));
    view->LinesAppended();
    view->SelectAll();
    // The menu is only built, not popped up, so no event loop is needed; the unique_ptr deletes it
    // when the test ends.
    std::unique_ptr<QMenu> menu(view->CreateContextMenu(nullptr));
    ASSERT_FALSE(menu->actions().isEmpty());
    for (const QAction *action : menu->actions()) {
        // A separator has no text, and IsChinese refuses an empty one.
        if (!action->isSeparator()) {
            EXPECT_TRUE(IsChinese(action->text())) << Texts(menu->actions());
        }
    }
}

// Right-clicks the pane at `point` and returns the menu it pops up.
QMenu *PaneMenuAt(maker::MakerPageView *pane, QPoint point)
{
    // A web view hands its input to an inner widget, its focus proxy; mouse events sent to the
    // outer widget would not reach the page.
    QWidget *target = pane->focusProxy() ? pane->focusProxy() : pane;
    QTest::mousePress(target, Qt::RightButton, {}, point);
    QTest::mouseRelease(target, Qt::RightButton, {}, point);
    QMenu *menu = nullptr;
    (void)QTest::qWaitFor(
            [&] {
                // The menu comes some time after the click, since the page handles input in
                // another process. Each poll looks for an open popup; after 20 seconds the pointer
                // is still null, which the caller must check.
                menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return menu != nullptr;
            },
            20000);
    return menu;
}

TEST_F(WindowTest, PaneContextMenuIsTrimmedAndChinese)
{
    maker::MakerPageView *pane = m_window->MakerPage();
    QSignalSpy checks(pane, &maker::MakerPageView::CheckFinished);
    // The wait runs the event loop and gives true only if the signal comes within 20 seconds.
    ASSERT_TRUE(checks.wait(20000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QWebEnginePage *page = pane->page();
    const QList<QWebEnginePage::WebAction> refused {
            QWebEnginePage::SavePage,           QWebEnginePage::ViewSource,
            QWebEnginePage::InspectElement,     QWebEnginePage::OpenLinkInNewWindow,
            QWebEnginePage::OpenLinkInNewTab,   QWebEnginePage::OpenLinkInNewBackgroundTab,
            QWebEnginePage::DownloadLinkToDisk, QWebEnginePage::DownloadImageToDisk,
            QWebEnginePage::DownloadMediaToDisk};

    // On the page's text, and on the fallback fragment's link.
    const QPoint link = [&] {
        // The script's answer comes later through the callback, so the flag and the wait below
        // turn the call into one that returns the point.
        bool done = false;
        QPoint centre;
        page->runJavaScript(
                QStringLiteral("(function(){var r=document.querySelector('a')"
                               ".getBoundingClientRect();"
                               "return [r.left + r.width / 2, r.top + r.height / 2];})()"),
                [&](const QVariant &result) {
                    // If the page has no link, the script fails and the result converts to an
                    // empty list, so the point stays at (0, 0) and the link's checks below fail.
                    const QVariantList xy = result.toList();
                    if (xy.size() == 2)
                        centre = QPoint(xy[0].toInt(), xy[1].toInt());
                    done = true;
                });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        return centre;
    }();
    // Three pixels in from the corner keeps the click inside the widget: a pane of 300 by 200 is
    // clicked at (297, 197).
    for (const QPoint point : {QPoint(pane->width() - 3, pane->height() - 3), link}) {
        SCOPED_TRACE(point.x());
        QMenu *menu = PaneMenuAt(pane, point);
        ASSERT_NE(menu, nullptr) << "no context menu";
        const QList<QAction *> actions = menu->actions();
        ASSERT_FALSE(actions.isEmpty());
        // Taking actions out of a menu can leave a separator at either end.
        EXPECT_FALSE(actions.first()->isSeparator());
        EXPECT_FALSE(actions.last()->isSeparator());
        // The page hands out one QAction object for each web action, so comparing pointers is
        // enough and does not depend on the text.
        for (const QWebEnginePage::WebAction action : refused)
            EXPECT_FALSE(actions.contains(page->action(action))) << Texts(actions);
        for (const QAction *action : actions) {
            if (!action->isSeparator()) {
                EXPECT_TRUE(IsChinese(action->text())) << Texts(actions);
            }
        }
        if (point == link)
            EXPECT_TRUE(actions.contains(page->action(QWebEnginePage::CopyLinkToClipboard)))
                    << Texts(actions);
        else
            EXPECT_TRUE(actions.contains(page->action(QWebEnginePage::Reload))) << Texts(actions);
        // The menu has to be gone before the next click, or PaneMenuAt would find this one as the
        // active popup.
        menu->close();
        QApplication::processEvents();
    }
}

} // namespace
} // namespace tresvane::testing
