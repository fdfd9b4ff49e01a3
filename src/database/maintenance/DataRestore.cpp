#include "database/maintenance/DataRestore.h"

#include "core/OutputFile.h"
#include "database/EngineError.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"
#include "database/TableFileReplacer.h"
#include "database/maintenance/MaintenanceProgress.h"
#include "database/maintenance/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace {

// A table of hundreds of thousands of records takes some hundred megabytes; far more is no
// table of ours, and would fill the disk before its header could be read.
constexpr qint64 maxTableBytes = qint64(4) << 30;
constexpr int headerSize = 100;

quint32 bigEndian(const QByteArray &bytes, int at)
{
    return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8
           | quint32(quint8(bytes[at + 3]));
}

// Checks an entry's declared size and database header before a byte of it is written.
QString entryProblem(ZipReader &archive, int index)
{
    const qint64 size = archive.entrySize(index);
    if (size < 0 || size > maxTableBytes)
        return QStringLiteral("het bestand in het archief is te groot voor een tabel");
    const QByteArray header = archive.head(index, headerSize);
    if (header.size() < headerSize || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("het bestand in het archief is geen geldige tabel");
    if (header[18] != 1 || header[19] != 1)
        return QStringLiteral("de tabel in het archief gebruikt een schrijflogboek (WAL) en wordt niet teruggezet");
    // Page size (1 stands for 65536) times the page count, when the header's count is valid.
    const quint32 pageSize = (quint32(quint8(header[16])) << 8 | quint8(header[17])) == 1
                                 ? 65536u : (quint32(quint8(header[16])) << 8 | quint8(header[17]));
    const quint32 pageCount = bigEndian(header, 28);
    if (pageCount != 0 && bigEndian(header, 24) == bigEndian(header, 92) && qint64(pageSize) * pageCount != size)
        return QStringLiteral("de tabel in het archief is onvolledig of beschadigd");
    return {};
}

// True when the file is one of our tables, holds nothing else and SQLite finds nothing wrong in it.
bool isSoundTable(const QString &path, QString *problem)
{
    try {
        Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(connection);
        if (const QStringList foreign = TableFile::foreignParts(connection); !foreign.isEmpty()) {
            *problem = QStringLiteral("de tabel in het archief wordt niet teruggezet: ") + foreign.join(QLatin1Char(' '));
            return false;
        }
        Sqlite::Statement check = connection.prepare(QStringLiteral("PRAGMA quick_check"));
        if (check.step() && check.text(0) == QLatin1String("ok"))
            return true;
        *problem = QStringLiteral("de tabel in het archief is beschadigd");
    } catch (const EngineError &) {
        *problem = QStringLiteral("het bestand in het archief is geen geldige tabel");
    }
    return false;
}

// Writes an entry to a scratch file beside its table, synced and with the table's permissions.
bool extractEntry(ZipReader &archive, int index, const QString &scratch, const QString &target, QString *problem)
{
    QFile file(scratch);
    QFile::remove(scratch);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *problem = QStringLiteral("er kan geen tijdelijk bestand in de gegevensmap gemaakt worden");
        return false;
    }
    if (!archive.extract(index, file, archive.entrySize(index)) || !file.flush() || ::fsync(file.handle()) != 0) {
        *problem = QStringLiteral("%1 kan niet uitgepakt worden: %2").arg(QFileInfo(target).fileName(), archive.errorText());
        return false;
    }
    file.close();
    if (!QFileInfo::exists(target) || !OutputFile::copyPermissions(target, scratch))
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

} // namespace

ArchiveOutcome DataRestore::read(const QString &archivePath, const QList<int> &tables, MaintenanceProgress &progress) const
{
    ArchiveOutcome outcome;
    outcome.archivePath = QFileInfo(archivePath).absoluteFilePath();
    const QDir data(m_dbf.dataDirectory());
    QString unfinished;
    ZipReader archive(outcome.archivePath);
    if (!TableFileReplacer::finishInterrupted(data.absolutePath(), &unfinished) || !archive.isOpen()) {
        outcome.problem = unfinished.isEmpty()
                              ? QStringLiteral("Het archief %1 kan niet gelezen worden: %2.").arg(outcome.archivePath, archive.errorText())
                              : unfinished;
        for (int k : tables)
            outcome.fail(k, outcome.problem);
        return outcome;
    }

    // Only entries named exactly as a table, the first of each name.
    QHash<QString, int> entries;
    for (int i = 0; i < archive.entryCount(); ++i) {
        const QString name = archive.entryName(i).toLower();
        if (!entries.contains(name))
            entries.insert(name, i);
    }

    // Everything is taken out and checked first; then all tables change in one step.
    progress.start(tables.size());
    qint64 done = 0;
    QList<TableFileReplacer::Replacement> replacements;
    QList<int> replacing;
    for (int k : tables) {
        progress.advance(done++);
        progress.keepResponsive();
        const QString fileName = m_dbf.fileNameOf(k);
        const int entry = entries.value(fileName.toLower(), -1);
        if (entry < 0) {
            outcome.fail(k, QStringLiteral("de tabel ontbreekt in het archief"));
            continue;
        }
        if (needsConfirmation(k) && !(m_confirm && m_confirm(k))) {
            outcome.fail(k, QStringLiteral("niet teruggezet"));
            continue;
        }
        const QString target = data.filePath(fileName);
        const QString scratch = OutputFile::scratchPath(target, QStringLiteral("restore"));
        QString problem = entryProblem(archive, entry);
        if (problem.isEmpty() && extractEntry(archive, entry, scratch, target, &problem) && isSoundTable(scratch, &problem)) {
            replacements.append({target, scratch, false, {}});
            replacing << k;
            continue;
        }
        QFile::remove(scratch);
        outcome.fail(k, problem);
    }
    if (!replacements.isEmpty())
        TableFileReplacer::replaceAll(data.absolutePath(), replacements);
    for (qsizetype i = 0; i < replacements.size(); ++i) {
        if (replacements[i].done) {
            outcome.tables[replacing[i]] = true;
        } else {
            QFile::remove(replacements[i].replacement);
            outcome.fail(replacing[i], replacements[i].problem);
        }
    }
    progress.advance(done);
    return outcome;
}
