/*
 * Finds, names and deletes the "~" clipboard files of the estimate's tables in the data directory.
 * Each lookup matches the configured file name case-insensitively against a listing of that
 * directory, so a copy is found whatever the case of its name on disk.
 */
#include "estimating/EstimateClipboard.h"

#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

QStringList clipboardFiles(const TDm_DBFuncties &dbf)
{
    // Hidden and system entries are included, so a copy that carries such attributes is still
    // found.
    return QDir(dbf.dataDirectory()).entryList({QStringLiteral("~*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// The file of the directory named name, whatever its case; empty when there is none.
QString existingName(const QStringList &files, const QString &name)
{
    // When several files differ only in case, the first one in the listing wins.
    const auto it = std::find_if(files.begin(), files.end(),
                                 [&](const QString &file) { return file.compare(name, Qt::CaseInsensitive) == 0; });
    return it == files.end() ? QString() : *it;
}

} // namespace

bool EstimateClipboard::present(const TDm_DBFuncties &dbf, int tableId)
{
    // A table that has no file name for its copy never counts as present.
    const QString fileName = dbf.fileNameOf(TableId::copyOf(tableId));
    return !fileName.isEmpty() && !existingName(clipboardFiles(dbf), fileName).isEmpty();
}

QList<int> EstimateClipboard::estimateTables()
{
    return {TableId::WageRates,     TableId::Projects,  TableId::ProjectLocations, TableId::LocationGroups,
            TableId::ProjectGroups, TableId::WorkLines, TableId::LineDetails,      TableId::Measurements};
}

QList<int> EstimateClipboard::lineTables()
{
    return {TableId::WorkLines, TableId::LineDetails, TableId::Measurements};
}

QString EstimateClipboard::path(const TDm_DBFuncties &dbf, int tableId)
{
    const QString fileName = dbf.fileNameOf(TableId::copyOf(tableId));
    const QString existing = existingName(clipboardFiles(dbf), fileName);
    // Returns the spelling found on disk when there is one, otherwise the configured name for a
    // copy that is still to be made.
    return QDir(dbf.dataDirectory()).filePath(existing.isEmpty() ? fileName : existing);
}

bool EstimateClipboard::remove(const TDm_DBFuncties &dbf, const QList<int> &tableIds, QString *problem)
{
    // The listing is taken once, before any file is deleted.
    const QStringList files = clipboardFiles(dbf);
    const QDir data(dbf.dataDirectory());
    bool removed = true;
    for (int k : tableIds) {
        const QString fileName = dbf.fileNameOf(TableId::copyOf(k));
        if (fileName.isEmpty())
            continue;
        // The SQLite side files are removed with the table; a file that does not exist is skipped.
        // A failure does not stop the loop, and the problem text holds only the last failure.
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString file = existingName(files, fileName + suffix);
            if (file.isEmpty() || QFile::remove(data.filePath(file)))
                continue;
            removed = false;
            if (problem)
                *problem = QStringLiteral("Het bestand %1 kan niet verwijderd worden.").arg(data.filePath(file));
        }
    }
    return removed;
}
