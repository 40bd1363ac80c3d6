// Qt's own texts in Chinese: the default locale and Qt's simplified Chinese translations.

#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tresvane::app {

QStringList InstallQtTranslations()
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QStringList installed;
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtwebengine")}) {
        // Owned by the application object, so the texts stay for as long as it lives.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, catalogue, QStringLiteral("_"), folder)
            && QCoreApplication::installTranslator(translator)) {
            installed.append(catalogue + QStringLiteral("_zh_CN"));
        } else {
            // Either load or installTranslator failed; deleting the translator now also takes it
            // off the application object, its parent.
            delete translator;
        }
    }
    return installed;
}

} // namespace tresvane::app
