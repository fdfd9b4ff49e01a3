#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;
class TDm_DBFuncties;

// What a command gets: the open database functions module, its arguments and the streams.
struct CommandContext {
    TDm_DBFuncties &dbf;
    const QStringList &arguments;
    QTextStream &out;
    QTextStream &err;
};

// One wendolin-cli command. run returns the exit code (0 on success).
struct Command {
    QString name;
    QString usage;  // one line for --help, e.g. "create [ID ...]   maakt ontbrekende tabellen aan"
    std::function<int(CommandContext &)> run;
};

// Each subsystem lists its commands in a file of its own; CommandLine.cpp joins the lists.
QList<Command> databaseCommands();
QList<Command> maintenanceCommands();
QList<Command> settingsCommands();
QList<Command> printCommands();
QList<Command> rtfCommands();
QList<Command> estimateCommands();
QList<Command> pricatCommands();
QList<Command> paradoxCommands();
QList<Command> invoiceCommands();
QList<Command> postcalcCommands();

// Sub-cases of "export" (its first argument names one: "export accounting MAP"); any other
// first argument is the folder of the table export. exportKinds() in MaintenanceCommands.cpp
// joins the lists.
QList<Command> invoiceExportKinds();
QList<Command> exportKinds();
QList<Command> ublExportKinds();
QList<Command> estimateExportKinds();
