#include "cli/Command.h"
#include "cli/TableArguments.h"

#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/maintenance/DatabaseMaintenance.h"
#include "database/maintenance/MaintenanceTexts.h"

#include <QTextStream>

#include <optional>

namespace {

// For commands of the form "COMMAND TARGET [ID...]": the tables after the target, or nullopt
// (after the message missingTarget or the one about a bad table number).
std::optional<QList<int>> tablesAfterTarget(CommandContext &context, const QString &missingTarget)
{
    if (context.arguments.isEmpty()) {
        context.err << missingTarget << '\n';
        return std::nullopt;
    }
    return TableArguments::parse(context, 1);
}

void printResult(CommandContext &context, int k, bool succeeded, const QString &detail)
{
    QString line = QStringLiteral("%1  %2  %3").arg(k, 2).arg(context.dbf.fileNameOf(k), -12)
                       .arg(succeeded ? MaintenanceTexts::done : MaintenanceTexts::failed);
    if (!detail.isEmpty())
        line += QStringLiteral("  ") + QString(detail).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    context.out << line << '\n';
}

using TableWork = bool (DatabaseMaintenance::*)(int);

int runPerTable(CommandContext &context, TableWork work, bool safetyBackupFirst)
{
    const auto tables = TableArguments::parse(context, 0);
    if (!tables)
        return 2;
    DatabaseMaintenance maintenance(context.dbf);
    if (safetyBackupFirst) {
        if (!maintenance.MakeSafetyBackup()) {
            context.err << QStringLiteral("De veiligheidskopie kan niet gemaakt worden: %1. Er is niets gewijzigd.\n")
                               .arg(maintenance.lastProblem());
            return 1;
        }
        if (!maintenance.safetyBackupPath().isEmpty())
            context.err << QStringLiteral("Veiligheidskopie: %1\n").arg(maintenance.safetyBackupPath());
    }
    int failures = 0;
    for (int k : *tables) {
        const bool succeeded = (maintenance.*work)(k);
        printResult(context, k, succeeded, succeeded ? maintenance.lastNote() : maintenance.lastProblem());
        failures += succeeded ? 0 : 1;
    }
    return failures ? 1 : 0;
}

int printArchiveOutcome(CommandContext &context, const QList<int> &tables, const ArchiveOutcome &outcome)
{
    if (!outcome.problem.isEmpty())
        context.err << outcome.problem << '\n';
    int failures = 0;
    for (int k : tables) {
        printResult(context, k, outcome.succeeded(k), outcome.problems.value(k));
        failures += outcome.succeeded(k) ? 0 : 1;
    }
    return failures ? 1 : 0;
}

int backup(CommandContext &context)
{
    const auto tables = tablesAfterTarget(context, QStringLiteral("Geef de naam van het zip-archief."));
    if (!tables)
        return 2;
    DatabaseMaintenance maintenance(context.dbf);
    return printArchiveOutcome(context, *tables, maintenance.Backup(context.arguments[0], *tables));
}

int restore(CommandContext &context)
{
    const auto tables = tablesAfterTarget(context, QStringLiteral("Geef de naam van het zip-archief."));
    if (!tables)
        return 2;
    // System.db holds every administration's settings: only restored when named on purpose.
    const bool systemNamed = context.arguments.mid(1).contains(QStringLiteral("1"));
    DatabaseMaintenance maintenance(context.dbf);
    maintenance.setRestoreConfirmation([systemNamed](int) { return systemNamed; });
    ArchiveOutcome outcome = maintenance.Restore(context.arguments[0], *tables);
    if (!systemNamed && tables->contains(1) && !outcome.succeeded(1) && outcome.problem.isEmpty())
        outcome.problems[1] += QStringLiteral(" (noem tabel 1 om System.db terug te zetten)");
    return printArchiveOutcome(context, *tables, outcome);
}

int exportTables(CommandContext &context)
{
    if (!context.arguments.isEmpty()) {
        for (const Command &kind : exportKinds()) {
            if (kind.name == context.arguments.first()) {
                const QStringList rest = context.arguments.mid(1);
                CommandContext kindContext{context.dbf, rest, context.out, context.err};
                return kind.run(kindContext);
            }
        }
    }
    const auto tables = tablesAfterTarget(context, QStringLiteral("Geef de map voor de CSV-bestanden."));
    if (!tables)
        return 2;
    DatabaseMaintenance maintenance(context.dbf);
    int failures = 0;
    for (int k : *tables) {
        const bool succeeded = maintenance.ExportTable(k, context.arguments[0]);
        printResult(context, k, succeeded, succeeded ? QString() : maintenance.lastProblem());
        failures += succeeded ? 0 : 1;
    }
    return failures ? 1 : 0;
}

} // namespace

QList<Command> exportKinds()
{
    QList<Command> kinds;
    kinds << invoiceExportKinds();
    kinds << ublExportKinds();
    kinds << estimateExportKinds();
    return kinds;
}

QString exportUsage()
{
    QString usage = QStringLiteral("export MAP [ID ...]   exporteert tabellen als CSV-bestanden naar een map");
    for (const Command &kind : exportKinds())
        usage += QStringLiteral("\n    ") + kind.usage;
    return usage;
}

QList<Command> maintenanceCommands()
{
    return {
        {QStringLiteral("verify"), QStringLiteral("verify [ID ...]   controleert opbouw en inhoud van tabellen (alle 28 zonder ID)"),
         [](CommandContext &c) { return runPerTable(c, &DatabaseMaintenance::Verify, false); }},
        {QStringLiteral("rebuild"), QStringLiteral("rebuild [ID ...]  herbouwt tabellen uit de leesbare records"),
         [](CommandContext &c) { return runPerTable(c, &DatabaseMaintenance::Rebuild, true); }},
        {QStringLiteral("reindex"), QStringLiteral("reindex [ID ...]  bouwt de indexen van tabellen opnieuw op"),
         [](CommandContext &c) { return runPerTable(c, &DatabaseMaintenance::ReIndex, true); }},
        {QStringLiteral("convert"), QStringLiteral("convert [ID ...]  converteert tabellen naar de huidige opbouw"),
         [](CommandContext &c) { return runPerTable(c, &DatabaseMaintenance::ConvertTable, true); }},
        {QStringLiteral("backup"), QStringLiteral("backup ZIP [ID ...]   maakt een reservekopie van tabellen in een zip-archief"), backup},
        {QStringLiteral("restore"), QStringLiteral("restore ZIP [ID ...]  zet tabellen terug uit een zip-archief"), restore},
        {QStringLiteral("export"), exportUsage(), exportTables},
    };
}
