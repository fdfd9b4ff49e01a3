#include "registers/pricat/PricatBackup.h"

#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "database/maintenance/DataBackup.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/TableFileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QList<int> changedTables = {TableId::Units, TableId::Suppliers, TableId::ArticleGroups, TableId::Articles};

} // namespace

QString PricatBackup::nextPath(const QString &dataDirectory, const QDateTime &now)
{
    const QString hour = now.toString(QStringLiteral("yyyyMMddHH"));
    const QDir directory(dataDirectory);
    const QString first = directory.filePath(hour + QStringLiteral("P.zip"));
    if (!QFileInfo::exists(first))
        return first;
    for (int counter = 2; counter <= 999; ++counter) {
        const QString path = directory.filePath(QStringLiteral("%1P_%2.zip").arg(hour).arg(counter, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool PricatBackup::write(const QDateTime &now, MaintenanceProgress *progress)
{
    m_path.clear();
    m_problem.clear();
    QList<int> present;
    for (int k : changedTables) {
        if (!TableFileNames::tableFiles(m_dbf.dataDirectory(), m_dbf.fileNameOf(k)).isEmpty())
            present << k;
    }
    if (present.isEmpty())
        return true;  // nothing to protect yet
    const QString path = nextPath(m_dbf.dataDirectory(), now);
    if (path.isEmpty()) {
        m_problem = QStringLiteral("alle namen voor een backup in dit uur zijn bezet");
        return false;
    }
    MaintenanceProgress silent;
    // Taken while the catalogue is read: the fast level keeps it from costing more than the reading.
    DataBackup backup(m_dbf, QString());
    backup.setFastCompression(true);
    const ArchiveOutcome outcome = backup.write(path, present, progress ? *progress : silent);
    if (!outcome.allSucceeded()) {
        m_problem = outcome.problem;
        if (m_problem.isEmpty() && !outcome.problems.isEmpty())
            m_problem = m_dbf.descriptionOf(outcome.problems.firstKey()).trimmed() + QStringLiteral(": ") + outcome.problems.first();
        QFile::remove(path);
        return false;
    }
    m_path = outcome.archivePath;
    return true;
}
