#include "estimating/ProjectTransfer.h"

#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/Sqlite.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableFile.h"
#include "database/TableId.h"
#include "database/maintenance/ZipReader.h"
#include "database/maintenance/ZipWriter.h"
#include "core/OutputFile.h"
#include "estimating/EstimateClipboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

#include <unistd.h>

namespace {

// Far beyond a clipboard of a project of tens of thousands of lines; more would only fill the disk.
constexpr qint64 maxTableBytes = qint64(1) << 30;
constexpr int headerSize = 100;

// A name that would reach outside the folder it is taken out into.
bool isUnsafeName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || drive.match(name).hasMatch())
        return true;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

QString baseName(const QString &name)
{
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(slash + 1);
}

QString checkEntry(ZipReader &archive, int index)
{
    const qint64 size = archive.entrySize(index);
    if (size < 0 || size > maxTableBytes)
        return QStringLiteral("het bestand is te groot voor een kopie");
    const QByteArray header = archive.head(index, headerSize);
    if (header.size() < headerSize || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("het bestand is geen geldige tabel");
    if (header[18] != 1 || header[19] != 1)
        return QStringLiteral("de tabel gebruikt een schrijflogboek (WAL)");
    return {};
}

// A sound table of this program with the structure of table k and nothing foreign in it.
QString checkTable(const QString &path, int k)
{
    try {
        Sqlite::Connection connection(path, Sqlite::Connection::Mode::ReadWrite);
        TableFile::checkIsTable(connection);
        if (const QStringList foreign = TableFile::foreignParts(connection); !foreign.isEmpty())
            return QStringLiteral("de tabel bevat vreemde onderdelen: ") + foreign.join(QLatin1Char(' '));
        Sqlite::Statement check = connection.prepare(QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            return QStringLiteral("de tabel is beschadigd");
        check.reset();
        if (!matchesSchema(TableFile::fields(connection), tableSchema(k)))
            return QStringLiteral("de tabel heeft een andere opbouw");
    } catch (const EngineError &) {
        return QStringLiteral("het bestand is geen geldige tabel");
    }
    return {};
}

bool extract(ZipReader &archive, int index, const QString &path, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *problem = QStringLiteral("er kan geen tijdelijk bestand gemaakt worden");
        return false;
    }
    if (!archive.extract(index, file, archive.entrySize(index)) || !file.flush() || ::fsync(file.handle()) != 0) {
        *problem = QStringLiteral("het bestand kan niet uitgepakt worden: ") + archive.errorText();
        return false;
    }
    return true;
}

} // namespace

QString ProjectTransfer::replaceQuestion()
{
    return QStringLiteral("Er staat al een kopie klaar om te plakken.\r\nWilt u die vervangen door de kopie uit het archief?");
}

QString ProjectTransfer::fileFilter() { return QStringLiteral("Zip bestanden (*.zip)"); }

bool ProjectTransfer::exportClipboard(const TDm_DBFuncties &dbf, const QString &archivePath, QString *problem)
{
    if (!EstimateClipboard::present(dbf, TableId::Projects)) {
        *problem = QStringLiteral("Er is geen project gekopieerd; kopieer eerst een project.");
        return false;
    }
    ZipWriter writer(archivePath);
    if (!writer.isOpen()) {
        *problem = writer.errorText();
        return false;
    }
    for (int k : EstimateClipboard::estimateTables()) {
        if (!EstimateClipboard::present(dbf, k))
            continue;
        if (!writer.addFile(dbf.fileNameOf(TableId::copyOf(k)), EstimateClipboard::path(dbf, k))) {
            *problem = writer.errorText();
            return false;
        }
    }
    if (!writer.commit()) {
        *problem = writer.errorText();
        return false;
    }
    return true;
}

ProjectTransfer::ImportResult ProjectTransfer::importClipboard(const TDm_DBFuncties &dbf, const QString &archivePath,
                                                               const std::function<bool()> &confirmReplace, QString *problem)
{
    const QString archiveName = QFileInfo(archivePath).absoluteFilePath();
    auto fail = [&](const QString &reason) {
        *problem = QStringLiteral("Het archief %1 is niet ingelezen: %2.").arg(archiveName, reason);
        return ImportResult::Failed;
    };
    ZipReader archive(archiveName);
    if (!archive.isOpen())
        return fail(archive.errorText());

    QHash<QString, int> tableOfName;
    for (int k : EstimateClipboard::estimateTables())
        tableOfName.insert(dbf.fileNameOf(TableId::copyOf(k)).toLower(), k);
    std::map<int, int> entryOfTable;
    for (int i = 0; i < archive.entryCount(); ++i) {
        const QString name = archive.entryName(i);
        if (isUnsafeName(name))
            return fail(QStringLiteral("het bevat de ongeldige naam \"%1\"").arg(name));
        const auto known = tableOfName.constFind(baseName(name).toLower());
        if (known == tableOfName.cend())
            continue;
        if (entryOfTable.count(*known))
            return fail(QStringLiteral("het bevat %1 meer dan eens").arg(baseName(name)));
        entryOfTable[*known] = i;
    }
    if (!entryOfTable.count(TableId::WorkLines))
        return fail(QStringLiteral("het bevat geen gekopieerd project of gekopieerde groep"));

    QTemporaryDir scratch(QDir(dbf.dataDirectory()).filePath(QStringLiteral(".transfer-XXXXXX")));
    if (!scratch.isValid())
        return fail(QStringLiteral("er kan geen tijdelijke map in de gegevensmap gemaakt worden"));
    for (const auto &[k, entry] : entryOfTable) {
        const QString fileName = dbf.fileNameOf(TableId::copyOf(k));
        const QString path = scratch.filePath(fileName);
        QString reason = checkEntry(archive, entry);
        if (reason.isEmpty() && extract(archive, entry, path, &reason))
            reason = checkTable(path, k);
        if (!reason.isEmpty())
            return fail(fileName + QStringLiteral(": ") + reason);
    }

    const QList<int> tables = EstimateClipboard::estimateTables();
    const bool clipboardThere = std::any_of(tables.begin(), tables.end(),
                                            [&](int k) { return EstimateClipboard::present(dbf, k); });
    if (clipboardThere && !(confirmReplace && confirmReplace()))
        return ImportResult::Declined;
    QString reason;
    if (!EstimateClipboard::remove(dbf, tables, &reason))
        return fail(reason);
    const QDir data(dbf.dataDirectory());
    for (const auto &[k, entry] : entryOfTable) {
        const QString fileName = dbf.fileNameOf(TableId::copyOf(k));
        if (!QFile::rename(scratch.filePath(fileName), data.filePath(fileName))) {
            EstimateClipboard::remove(dbf, tables);
            return fail(QStringLiteral("%1 kan niet in de gegevensmap gezet worden").arg(fileName));
        }
    }
    OutputFile::sync(data.absolutePath());
    return ImportResult::Imported;
}
