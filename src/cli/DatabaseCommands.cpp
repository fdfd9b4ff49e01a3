#include "cli/Command.h"
#include "cli/TableArguments.h"

#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

int listTables(CommandContext &context)
{
    for (int k = 1; k <= tableCount; ++k) {
        const dbFiles &entry = context.dbf.catalogue()[k];
        Table table;
        context.dbf.SetTable(table, k);
        QString count = QStringLiteral("-");
        const bool exists = table.exists();
        if (exists) {
            try {
                table.open();
                count = QString::number(table.recordCount());
            } catch (const EngineError &) {
                count = QStringLiteral("onleesbaar");
            }
        }
        context.out << QStringLiteral("%1  %2  %3  %4  %5\n")
                           .arg(k, 2)
                           .arg(entry.FileName, -12)
                           .arg(entry.Description, -30)
                           .arg(exists ? QStringLiteral("aanwezig ") : QStringLiteral("ontbreekt"))
                           .arg(count);
    }
    return 0;
}

int createTables(CommandContext &context)
{
    const auto identifiers = TableArguments::parse(context, 0, TableArguments::Range::WithCopies);
    if (!identifiers)
        return TableArguments::badNumberExit;
    int failures = 0;
    for (int identifier : *identifiers) {
        Table table;
        const QString fileName = context.dbf.fileNameOf(identifier);
        const bool existed = !fileName.isEmpty() && QFileInfo::exists(context.dbf.dataDirectory() + fileName);
        if (!context.dbf.OpenTable(table, identifier)) {
            ++failures;
            continue;
        }
        context.out << QStringLiteral("%1  %2  %3\n")
                           .arg(identifier, 3)
                           .arg(table.tableName(), -12)
                           .arg(existed ? QStringLiteral("aanwezig") : QStringLiteral("aangemaakt"));
    }
    return failures ? 1 : 0;
}

} // namespace

QList<Command> databaseCommands()
{
    return {
        {QStringLiteral("tables"), QStringLiteral("tables            toont alle tabellen van de administratie"), listTables},
        {QStringLiteral("create"), QStringLiteral("create [ID ...]   maakt ontbrekende tabellen aan (alle 28 zonder ID)"), createTables},
    };
}
