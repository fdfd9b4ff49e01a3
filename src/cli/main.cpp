#include "cli/CommandLine.h"
#include "core/ProcessLocale.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Documents are laid out with fonts, which need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wendolin"));
    ProcessLocale::install();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString error;
    const auto commandLine = CommandLine::parse(QCoreApplication::arguments().mid(1), &error);
    if (!commandLine) {
        err << error << "\nZie wendolin-cli --help.\n";
        return 2;
    }
    const int code = runCommand(*commandLine, out, err);
    out.flush();
    err.flush();
    return code;
}
