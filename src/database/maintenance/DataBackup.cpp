#include "database/maintenance/DataBackup.h"

#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/TableFileNames.h"
#include "database/maintenance/ZipWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <vector>

namespace {

// Holds a read lock on a table file until destroyed; a file that is no table is not locked.
std::unique_ptr<Sqlite::Connection> lockForReading(const QString &path)
{
    auto connection = std::make_unique<Sqlite::Connection>(path, Sqlite::Connection::Mode::ReadWrite);
    // Records in a write-ahead log are not in the file that goes into the archive.
    TableFile::leaveWriteAheadLog(*connection);
    connection->exec(QStringLiteral("BEGIN"));
    Sqlite::Statement statement = connection->prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    statement.step();
    return connection;
}

} // namespace

QString DataBackup::archiveName(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || name.contains(QLatin1String(".ZIP"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".zip");
}

ArchiveOutcome DataBackup::write(const QString &archivePath, const QList<int> &tables, MaintenanceProgress &progress,
                                 OutputFile::Mode mode) const
{
    ArchiveOutcome outcome;
    outcome.archivePath = QFileInfo(archivePath).absoluteFilePath();
    const QString dataDirectory = m_dbf.dataDirectory();
    const QDir data(dataDirectory);

    ZipWriter writer(outcome.archivePath, mode, m_fastCompression ? ZipWriter::Deflate::Fast : ZipWriter::Deflate::Default);
    if (!writer.isOpen()) {
        outcome.nameTaken = writer.nameTaken();
        outcome.problem = writer.errorText();
        for (int k : tables)
            outcome.fail(k, outcome.problem);
        return outcome;
    }

    std::vector<std::unique_ptr<Sqlite::Connection>> locks;
    QSet<QString> names;
    QList<int> listed;
    const auto add = [&](const QString &name, const QString &path) {
        if (names.contains(name) || QFileInfo(path).absoluteFilePath() == outcome.archivePath)
            return true;
        names.insert(name);
        return writer.addFile(name, path);
    };

    for (int k : tables) {
        const QString fileName = m_dbf.fileNameOf(k);
        const QStringList files = TableFileNames::tableFiles(dataDirectory, fileName);
        if (files.isEmpty()) {
            outcome.fail(k, QStringLiteral("er zijn geen bestanden van deze tabel"));
            continue;
        }
        if (QFileInfo::exists(data.filePath(fileName))) {
            try {
                locks.push_back(lockForReading(data.filePath(fileName)));
            } catch (const EngineError &error) {
                if (error.code() == EngineError::Locked) {
                    outcome.fail(k, QStringLiteral("de tabel is in gebruik"));
                    continue;
                }
                // Not readable as a table: its bytes are saved as they are.
            }
        }
        bool added = true;
        for (const QString &file : files)
            added = add(file, data.filePath(file)) && added;
        if (!added) {
            outcome.fail(k, writer.errorText());
            continue;
        }
        listed << k;
    }
    if (listed.isEmpty()) {
        outcome.problem = QStringLiteral("Er zijn geen bestanden om op te slaan.");
        return outcome;
    }

    for (const QString &file : TableFileNames::matchingFiles(m_layoutDirectory, {QStringLiteral("*.rtf"), QStringLiteral("*.bmp")}))
        add(file, QDir(m_layoutDirectory).filePath(file));
    for (const QString &file : TableFileNames::matchingFiles(dataDirectory, {QStringLiteral("*.Csl"), QStringLiteral("*.Log")}))
        add(file, data.filePath(file));

    progress.start(100);
    const bool written = writer.commit([&progress](double fraction) {
        progress.advance(qint64(fraction * 100));
        progress.keepResponsive();
    });
    locks.clear();
    if (!written) {
        outcome.problem = writer.errorText();
        for (int k : listed)
            outcome.fail(k, outcome.problem);
        return outcome;
    }
    for (int k : listed)
        outcome.tables[k] = true;
    return outcome;
}
