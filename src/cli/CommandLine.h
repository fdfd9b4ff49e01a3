#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

// The command line of wendolin-cli: [--data DIR] [--admin C] COMMAND [ARGS...]
struct CommandLine {
    QString dataDirectory;
    QString adminCode;
    QString command;
    QStringList arguments;

    // Empty optional with error set when the options are wrong.
    static std::optional<CommandLine> parse(const QStringList &arguments, QString *error);
};

// Runs a parsed command; returns the process exit code. Output goes to out, messages to err.
int runCommand(const CommandLine &commandLine, QTextStream &out, QTextStream &err);
