#include "database/maintenance/ParadoxInstallation.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"
#include "database/TableId.h"
#include "database/maintenance/DatabaseMaintenance.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/TableRebuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ParadoxInstallation {
namespace {

bool holdsAdministration(const QString &settingsPath, QChar admin)
{
    try {
        Sqlite::Connection connection(settingsPath, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(connection);
        Sqlite::Statement find = connection.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE \"Admin\" = ? COLLATE NOCASE")
                                                        .arg(Sqlite::quoted(TableFile::tableName)));
        find.bind(1, QString(admin));
        return find.step() && find.int64(0) > 0;
    } catch (const EngineError &) {
        return true;  // unreadable: better refused than overwritten
    }
}

void removeSettingsOf(const QString &settingsPath, QChar admin)
{
    Sqlite::Connection connection(settingsPath, Sqlite::Connection::Mode::ReadWrite);
    Sqlite::Statement remove = connection.prepare(
        QStringLiteral("DELETE FROM %1 WHERE \"Admin\" = ? COLLATE NOCASE").arg(Sqlite::quoted(TableFile::tableName)));
    remove.bind(1, QString(admin));
    remove.run();
}

} // namespace

QList<int> paradoxTables(const TDm_DBFuncties &dbf, const QString &directory)
{
    QList<int> tables;
    for (int k = 1; k <= tableCount; ++k) {
        if (!ParadoxConverter::paradoxFile(directory, dbf.fileNameOf(k)).isEmpty())
            tables << k;
    }
    return tables;
}

ImportOutcome importInstallation(const TDm_DBFuncties &dbf, const QString &sourceDirectory, MaintenanceProgress &progress)
{
    ImportOutcome outcome;
    const QDir data(dbf.dataDirectory());
    if (!QFileInfo(sourceDirectory).isDir()) {
        outcome.refusal = QStringLiteral("De map %1 bestaat niet.").arg(sourceDirectory);
        return outcome;
    }
    if (QFileInfo(sourceDirectory).canonicalFilePath() == QFileInfo(dbf.dataDirectory()).canonicalFilePath()) {
        outcome.refusal = QStringLiteral("De map %1 is de gegevensmap zelf; converteer de tabellen daar met \"convert\".").arg(sourceDirectory);
        return outcome;
    }
    const QList<int> tables = paradoxTables(dbf, sourceDirectory);
    if (tables.isEmpty()) {
        outcome.refusal = QStringLiteral("In %1 staan geen Paradox-tabellen van administratie %2.").arg(sourceDirectory).arg(dbf.adminCode());
        return outcome;
    }
    QStringList present;
    for (int k : tables) {
        const QString target = data.filePath(dbf.fileNameOf(k));
        if (!QFileInfo::exists(target))
            continue;
        if (k != TableId::Settings || holdsAdministration(target, dbf.adminCode()))
            present << dbf.fileNameOf(k);
    }
    if (!present.isEmpty()) {
        outcome.refusal = QStringLiteral("De gegevensmap bevat al gegevens van administratie %1 (%2). Er is niets ingelezen.")
                              .arg(dbf.adminCode())
                              .arg(present.join(QLatin1String(", ")));
        return outcome;
    }

    ParadoxConverter converter(dbf);
    QList<int> done;
    const bool settingsExisted = QFileInfo::exists(data.filePath(dbf.fileNameOf(TableId::Settings)));
    for (int k : tables) {
        ParadoxConversionReport report;
        QString problem;
        const QString source = ParadoxConverter::paradoxFile(sourceDirectory, dbf.fileNameOf(k));
        if (!converter.import(k, source, progress, &problem, &report)) {
            outcome.failedTable = dbf.fileNameOf(k);
            outcome.problem = problem;
            break;
        }
        outcome.reports[k] = report;
        done << k;
    }
    if (outcome.problem.isEmpty())
        return outcome;

    for (int k : done) {
        const QString fileName = dbf.fileNameOf(k);
        for (const QString &name : {TableRebuilder::keyViolationName(fileName), TableRebuilder::problemName(fileName)})
            QFile::remove(data.filePath(name));
        if (k == TableId::Settings && settingsExisted)
            removeSettingsOf(data.filePath(fileName), dbf.adminCode());
        else
            QFile::remove(data.filePath(fileName));
    }
    outcome.reports.clear();
    return outcome;
}

QString startupQuestion(const QString &dataDirectory, int tables)
{
    return QStringLiteral("De gegevensmap %1 bevat %2 tabellen van een oudere installatie (Paradox-formaat). "
                          "Het programma kan ze pas gebruiken als ze geconverteerd zijn.\r\n\r\n"
                          "Wilt u ze nu converteren? Eerst wordt een veiligheidskopie van de oude bestanden gemaakt.")
        .arg(QDir::toNativeSeparators(dataDirectory))
        .arg(tables);
}

int offerConversion(TDm_DBFuncties &dbf)
{
    dbf.BuildCatalogue();
    const QList<int> tables = paradoxTables(dbf, dbf.dataDirectory());
    if (tables.isEmpty())
        return 0;
    if (!Dlg::ask(startupQuestion(dbf.dataDirectory(), int(tables.size())), conversionCaption)) {
        Dlg::information(QStringLiteral("De tabellen zijn niet geconverteerd. U kunt dat later doen via Beheer - Converteren."),
                         conversionCaption);
        return 0;
    }
    DatabaseMaintenance maintenance(dbf);
    if (!maintenance.MakeSafetyBackup()) {
        Dlg::error(QStringLiteral("De veiligheidskopie kan niet gemaakt worden: %1. Er is niets geconverteerd.")
                       .arg(maintenance.lastProblem()));
        return 0;
    }
    QStringList lines;
    int converted = 0;
    for (int k : tables) {
        if (maintenance.ConvertTable(k)) {
            ++converted;
            lines << maintenance.lastNote();
        } else {
            lines << QStringLiteral("%1: NIET geconverteerd: %2").arg(dbf.fileNameOf(k), maintenance.lastProblem());
        }
    }
    const QString summary = QStringLiteral("%1 van de %2 tabellen zijn geconverteerd; de oude bestanden staan in %3.\r\n\r\n%4")
                                .arg(converted)
                                .arg(tables.size())
                                .arg(QDir::toNativeSeparators(maintenance.safetyBackupPath()), lines.join(QLatin1String("\r\n")));
    if (converted == tables.size())
        Dlg::information(summary, conversionCaption);
    else
        Dlg::warning(summary, conversionCaption);
    return converted;
}

} // namespace ParadoxInstallation
