#include "database/maintenance/DatabaseMaintenance.h"

#include "core/Dlg.h"
#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "database/maintenance/CsvTableExporter.h"
#include "database/maintenance/DataBackup.h"
#include "database/maintenance/DataRestore.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/ParadoxConverter.h"
#include "database/maintenance/SafetyBackup.h"
#include "database/maintenance/TableConverter.h"
#include "database/maintenance/TableFileNames.h"
#include "database/maintenance/TableReIndexer.h"
#include "database/maintenance/TableRebuilder.h"
#include "database/maintenance/TableVerifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

MaintenanceProgress &silent()
{
    static MaintenanceProgress none;
    return none;
}

} // namespace

DatabaseMaintenance::DatabaseMaintenance(TDm_DBFuncties &dbf)
    : m_dbf(dbf)
{
    m_confirmRestore = [](int) { return askToRestoreSystemTable(); };
}

void DatabaseMaintenance::setProgress(MaintenanceProgress *progress) { m_progress = progress; }

MaintenanceProgress &DatabaseMaintenance::progress() const { return m_progress ? *m_progress : silent(); }

void DatabaseMaintenance::setRestoreConfirmation(std::function<bool(int k)> confirm) { m_confirmRestore = std::move(confirm); }

QString DatabaseMaintenance::systemRestoreQuestion()
{
    return QStringLiteral("Het bestand System.db bevat de instellingen en de laatste factuur- en pakbonnummers van alle "
                          "administraties.\r\nWeet u zeker dat u System.db wilt terugzetten?");
}

bool DatabaseMaintenance::askToRestoreSystemTable()
{
    return Dlg::ask(systemRestoreQuestion(), Dlg::captionWarning, Dlg::Answer::No, Dlg::Kind::Warning);
}

bool DatabaseMaintenance::finish(bool succeeded, const QString &problem)
{
    m_problem = succeeded ? QString() : problem;
    return succeeded;
}

bool DatabaseMaintenance::ConvertTable(int k)
{
    m_note.clear();
    QString problem;
    if (!ParadoxConverter::paradoxFile(m_dbf.dataDirectory(), m_dbf.fileNameOf(k)).isEmpty()) {
        ParadoxConversionReport report;
        const bool taken = ParadoxConverter(m_dbf).convertInPlace(k, progress(), &problem, &report);
        if (taken)
            m_note = report.text();
        return finish(taken, problem);
    }
    const bool converted = TableConverter(m_dbf).convert(k, progress(), &problem);
    return finish(converted, problem);
}

bool DatabaseMaintenance::Verify(int k)
{
    m_note.clear();
    m_verifyReport = TableVerifier::verify(QDir(m_dbf.dataDirectory()).filePath(m_dbf.fileNameOf(k)), tableSchema(k));
    const QString findings = m_verifyReport.findings.join(QLatin1Char(' '));
    if (m_verifyReport.sound())
        m_note = findings;
    return finish(m_verifyReport.sound(), findings);
}

bool DatabaseMaintenance::Rebuild(int k)
{
    m_note.clear();
    QString problem;
    TableRebuilder::Report report;
    const bool rebuilt = TableRebuilder(m_dbf).rebuild(k, progress(), &problem, &report);
    if (rebuilt && (report.keyViolations || report.problems || report.unreadableParts))
        m_note = report.text();
    return finish(rebuilt, problem);
}

bool DatabaseMaintenance::ReIndex(int k)
{
    m_note.clear();
    QString problem;
    const bool indexed = TableReIndexer(m_dbf).reIndex(k, &problem);
    return finish(indexed, problem);
}

bool DatabaseMaintenance::ExportTable(int k, const QString &directory)
{
    m_note.clear();
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        return finish(false, QStringLiteral("de exportmap %1 bestaat niet").arg(directory));
    QString problem;
    const bool exported = CsvTableExporter(m_dbf).exportTable(k, directory, progress(), &problem);
    return finish(exported, problem);
}

ArchiveOutcome DatabaseMaintenance::Backup(const QString &archivePath, const QList<int> &tables)
{
    m_note.clear();
    const ArchiveOutcome outcome = DataBackup(m_dbf, layoutDirectory()).write(DataBackup::archiveName(archivePath), tables, progress());
    finish(outcome.anySucceeded(), outcome.problem);
    return outcome;
}

ArchiveOutcome DatabaseMaintenance::Restore(const QString &archivePath, const QList<int> &tables)
{
    m_note.clear();
    DataRestore restore(m_dbf);
    restore.setConfirmation(m_confirmRestore);
    const ArchiveOutcome outcome = restore.read(archivePath, tables, progress());
    finish(outcome.anySucceeded(), outcome.problem);
    return outcome;
}

bool DatabaseMaintenance::MakeSafetyBackup(const QDateTime &now)
{
    m_note.clear();
    m_safetyBackupPath.clear();
    QList<int> present;
    for (int k = 1; k <= tableCount; ++k) {
        if (!TableFileNames::tableFiles(m_dbf.dataDirectory(), m_dbf.fileNameOf(k)).isEmpty())
            present << k;
    }
    if (present.isEmpty())
        return finish(true, {});  // nothing to protect yet
    OutputFile::removeStaleClaims(m_dbf.dataDirectory(), {SafetyBackup::namePattern()});
    ArchiveOutcome outcome;
    outcome.nameTaken = true;
    const DataBackup backup(m_dbf, layoutDirectory());
    for (int counter = 1; counter <= SafetyBackup::lastCounter && outcome.nameTaken; ++counter)
        outcome = backup.write(SafetyBackup::pathFor(m_dbf.dataDirectory(), now, counter), present, progress(), OutputFile::Mode::CreateNew);
    if (outcome.nameTaken)
        return finish(false, QStringLiteral("alle volgnummers voor een veiligheidskopie in dit uur zijn bezet"));
    if (!outcome.allSucceeded()) {
        QString problem = outcome.problem;
        if (problem.isEmpty() && !outcome.problems.isEmpty())
            problem = m_dbf.descriptionOf(outcome.problems.firstKey()).trimmed() + QStringLiteral(": ") + outcome.problems.first();
        if (outcome.anySucceeded())
            QFile::remove(outcome.archivePath);  // written without some tables: no safety backup
        return finish(false, problem);
    }
    m_safetyBackupPath = outcome.archivePath;
    return finish(true, {});
}

QVariant DatabaseMaintenance::settingsValue(const QString &field) const
{
    Table settings;
    settings.setDatabaseName(m_dbf.dataDirectory());
    settings.setTableName(m_dbf.fileNameOf(TableId::Settings));
    if (!settings.exists())
        return {};
    try {
        settings.open();
        if (settings.locate(QStringLiteral("Admin"), {QString(m_dbf.adminCode())}))
            return settings.value(field);
    } catch (const EngineError &) {
        // An unreadable settings table tells nothing.
    }
    return {};
}

QString DatabaseMaintenance::firmName() const { return settingsValue(QStringLiteral("Bedrijf")).toString(); }

QString DatabaseMaintenance::layoutDirectory() const
{
    if (!m_dbf.layoutDirectory().isEmpty())
        return m_dbf.layoutDirectory();
    const QString dataPath = settingsValue(QStringLiteral("DataPath")).toString().trimmed();
    if (dataPath.isEmpty())
        return {};
    return QDir(m_dbf.dataDirectory()).absoluteFilePath(dataPath);
}
