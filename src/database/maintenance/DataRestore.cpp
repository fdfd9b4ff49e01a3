#include "database/maintenance/DataRestore.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/TableFileNames.h"
#include "database/maintenance/TableFileReplacer.h"
#include "database/maintenance/ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

struct Extracted {
    QString target;  // file name in the data directory
    std::unique_ptr<QTemporaryFile> file;
};

// True when the file is one of our tables and SQLite finds nothing wrong in it.
bool isSoundTable(const QString &path, QString *problem)
{
    try {
        Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(connection);
        Sqlite::Statement check = connection.prepare(QStringLiteral("PRAGMA quick_check"));
        if (check.step() && check.text(0) == QLatin1String("ok"))
            return true;
        *problem = QStringLiteral("de tabel in het archief is beschadigd");
    } catch (const EngineError &) {
        *problem = QStringLiteral("het bestand in het archief is geen geldige tabel");
    }
    return false;
}

} // namespace

ArchiveOutcome DataRestore::read(const QString &archivePath, const QList<int> &tables, MaintenanceProgress &progress) const
{
    ArchiveOutcome outcome;
    outcome.archivePath = QFileInfo(archivePath).absoluteFilePath();
    ZipReader archive(outcome.archivePath);
    if (!archive.isOpen()) {
        outcome.problem = QStringLiteral("Het archief %1 kan niet gelezen worden: %2.").arg(outcome.archivePath, archive.errorText());
        for (int k : tables)
            outcome.fail(k, outcome.problem);
        return outcome;
    }

    // Bare names only, the first entry of each name.
    QList<int> entries;
    QSet<QString> seen;
    for (int i = 0; i < archive.entryCount(); ++i) {
        const QString name = archive.entryName(i);
        if (TableFileNames::isPlainName(name) && !seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            entries << i;
        }
    }

    const QDir data(m_dbf.dataDirectory());
    progress.start(tables.size());
    qint64 done = 0;
    for (int k : tables) {
        progress.advance(done++);
        progress.keepResponsive();
        const QString fileName = m_dbf.fileNameOf(k);
        QList<int> matches;
        for (int i : entries) {
            if (TableFileNames::belongsToTable(archive.entryName(i), fileName))
                matches << i;
        }
        if (matches.isEmpty()) {
            outcome.fail(k, QStringLiteral("de tabel ontbreekt in het archief"));
            continue;
        }
        if (needsConfirmation(k) && !(m_confirm && m_confirm(k))) {
            outcome.fail(k, QStringLiteral("niet teruggezet"));
            continue;
        }

        std::vector<Extracted> extracted;
        QString problem;
        for (int i : matches) {
            const QString name = archive.entryName(i);
            Extracted entry;
            entry.target = name.compare(fileName, Qt::CaseInsensitive) == 0 ? fileName : name;
            entry.file = std::make_unique<QTemporaryFile>(data.filePath(QStringLiteral(".restore-XXXXXX")));
            if (!entry.file->open()) {
                problem = QStringLiteral("er kan geen tijdelijk bestand in de gegevensmap gemaakt worden");
                break;
            }
            if (!archive.extract(i, *entry.file) || !entry.file->flush() || ::fsync(entry.file->handle()) != 0) {
                problem = QStringLiteral("%1 kan niet uitgepakt worden: %2").arg(name, archive.errorText());
                break;
            }
            entry.file->close();
            const QFileInfo current(data.filePath(entry.target));
            entry.file->setPermissions(current.exists() ? current.permissions()
                                                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            if (entry.target == fileName && !isSoundTable(entry.file->fileName(), &problem))
                break;
            extracted.push_back(std::move(entry));
        }
        if (!problem.isEmpty()) {
            outcome.fail(k, problem);
            continue;
        }
        bool replaced = true;
        for (Extracted &entry : extracted) {
            if (!TableFileReplacer::replace(data.filePath(entry.target), entry.file->fileName(), &problem)) {
                replaced = false;
                break;
            }
            entry.file->setAutoRemove(false);
        }
        if (replaced)
            outcome.tables[k] = true;
        else
            outcome.fail(k, problem);
    }
    progress.advance(done);
    return outcome;
}
