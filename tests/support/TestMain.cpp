#include "core/ProcessLocale.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

// One QApplication for every test program, on the offscreen platform unless told otherwise.
// The user's configuration and data folders point into a folder of this run, so windows that
// store their layout and modules that keep files there neither touch the user's own files nor
// see what an earlier run left behind.
int main(int argc, char **argv)
{
    const QTemporaryDir userFolders;
    qputenv("XDG_CONFIG_HOME", userFolders.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", userFolders.filePath(QStringLiteral("data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does: its fixed formats and Qt's Dutch texts, whatever the machine's locale.
    ProcessLocale::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
