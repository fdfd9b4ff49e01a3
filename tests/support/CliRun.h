#pragma once

#include "cli/CommandLine.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// wendolin-cli run in the test process: exit code and what it printed. Needs wendolin_cli.
struct CliRun {
    int code = -1;
    QString out;
    QString err;
};

inline CliRun runCli(const QStringList &arguments)
{
    CliRun result;
    QString error;
    const auto commandLine = CommandLine::parse(arguments, &error);
    if (!commandLine) {
        result.code = 2;
        result.err = error;
        return result;
    }
    QTextStream out(&result.out), err(&result.err);
    result.code = runCommand(*commandLine, out, err);
    out.flush();
    err.flush();
    return result;
}
