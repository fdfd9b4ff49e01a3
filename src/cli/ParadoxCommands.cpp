#include "cli/Command.h"

#include "database/TDm_DBFuncties.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/MaintenanceTexts.h"
#include "database/maintenance/ParadoxCsvExporter.h"
#include "database/maintenance/ParadoxInstallation.h"

#include <QTextStream>

#include <memory>

namespace {

// import-paradox DIR [--admin C]: the tables of administration C (default: the current one).
int importParadox(CommandContext &context)
{
    QString directory;
    QString admin;
    for (qsizetype i = 0; i < context.arguments.size(); ++i) {
        const QString &argument = context.arguments[i];
        if (argument == QLatin1String("--admin") && i + 1 < context.arguments.size())
            admin = context.arguments[++i];
        else if (directory.isEmpty() && !argument.startsWith(QLatin1String("--")))
            directory = argument;
        else {
            context.err << QStringLiteral("Onbekend argument %1.\n").arg(argument);
            return 2;
        }
    }
    if (directory.isEmpty()) {
        context.err << QStringLiteral("Geef de map met de Paradox-tabellen van de oudere installatie.\n");
        return 2;
    }
    if (!admin.isEmpty() && (admin.size() != 1 || !TDm_DBFuncties::isAdministrationCode(admin[0]))) {
        context.err << QStringLiteral("Ongeldige administratiecode %1: gebruik 0-9 of A-Z.\n").arg(admin);
        return 2;
    }
    std::unique_ptr<TDm_DBFuncties> other;
    const TDm_DBFuncties *dbf = &context.dbf;
    if (!admin.isEmpty() && admin[0] != context.dbf.adminCode()) {
        TDm_DBFuncties::Startup startup = TDm_DBFuncties::Startup::fromProcess();
        startup.arguments = {admin};
        startup.dataDirectory = context.dbf.dataDirectory();
        other = std::make_unique<TDm_DBFuncties>(startup);
        other->BuildCatalogue();
        dbf = other.get();
    }

    MaintenanceProgress silent;
    const ParadoxInstallation::ImportOutcome outcome = ParadoxInstallation::importInstallation(*dbf, directory, silent);
    if (!outcome.refusal.isEmpty()) {
        context.err << outcome.refusal << '\n';
        return 1;
    }
    if (!outcome.problem.isEmpty()) {
        context.err << QStringLiteral("%1  %2  %3\nEr is niets ingelezen.\n")
                           .arg(outcome.failedTable, MaintenanceTexts::failed, outcome.problem);
        return 1;
    }
    for (auto it = outcome.reports.cbegin(); it != outcome.reports.cend(); ++it) {
        context.out << QStringLiteral("%1  %2  %3  %4\n")
                           .arg(it.key(), 2)
                           .arg(dbf->fileNameOf(it.key()), -12)
                           .arg(MaintenanceTexts::done, it.value().text());
    }
    return 0;
}

int paradoxCsv(CommandContext &context)
{
    if (context.arguments.size() != 2) {
        context.err << QStringLiteral("Geef de Paradox-tabel en het CSV-bestand: paradox-csv TABEL.DB UIT.csv\n");
        return 2;
    }
    QString problem;
    qint64 records = 0;
    if (!ParadoxCsvExporter::write(context.arguments[0], context.arguments[1], &problem, &records)) {
        context.err << problem << '\n';
        return 1;
    }
    context.out << QStringLiteral("%1 records geschreven naar %2\n").arg(records).arg(context.arguments[1]);
    return 0;
}

} // namespace

QList<Command> paradoxCommands()
{
    return {
        {QStringLiteral("import-paradox"),
         QStringLiteral("import-paradox MAP [--admin C]   leest de Paradox-tabellen van een oudere installatie in"), importParadox},
        {QStringLiteral("paradox-csv"), QStringLiteral("paradox-csv TABEL.DB UIT.csv   schrijft een Paradox-tabel als CSV-bestand"),
         paradoxCsv},
    };
}
