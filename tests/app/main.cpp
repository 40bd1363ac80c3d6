#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    // The widget tests run headless, also when the test list is read without the test's
    // environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
