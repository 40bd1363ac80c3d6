// The main of every test suite that makes widgets: a QApplication on Qt's offscreen platform
// (unless a platform is chosen) with one screen, and the browser engine prepared. The screen is
// 1280 by 1024 device-independent pixels at any scale factor (QT_SCALE_FACTOR), so the window
// fits at its designed place and size; TRESVANE_TEST_SCREEN ("WIDTHxHEIGHT") gives its size in
// device pixels instead.

#include "maker_page/maker_page.h"

#include <QApplication>
#include <QTemporaryFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QSize ScreenSize()
{
    const QStringList given = qEnvironmentVariable("TRESVANE_TEST_SCREEN").split(QLatin1Char('x'));
    if (given.size() == 2)
        return {given[0].toInt(), given[1].toInt()};
    bool ok = false;
    double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || scale <= 0)
        scale = 1;
    return {static_cast<int>(std::lround(1280 * scale)),
            static_cast<int>(std::lround(1024 * scale))};
}

} // namespace

int main(int argc, char **argv)
{
    // The test list is also read without the tests' environment: choose the platform here too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryFile screens;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.open()) {
        const QSize size = ScreenSize();
        screens.write(QStringLiteral(R"({"screens": [{"name": "Screen", "x": 0, "y": 0,
                                         "width": %1, "height": %2, "logicalDpi": 96,
                                         "logicalBaseDpi": 96, "dpr": 1}]})")
                              .arg(size.width())
                              .arg(size.height())
                              .toUtf8());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    tresvane::maker::PrepareEngineEnvironment();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
