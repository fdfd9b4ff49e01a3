#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

// One QApplication for every test program, on the offscreen platform unless told otherwise.
// Test mode keeps windows that store their layout away from the user's own settings file.
int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
