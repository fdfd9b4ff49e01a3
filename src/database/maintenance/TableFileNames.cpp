#include "database/maintenance/TableFileNames.h"

#include <QDir>

namespace TableFileNames {
namespace {

QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool isJournal(const QString &name)
{
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool belongsToTable(const QString &name, const QString &tableFileName)
{
    if (!isPlainName(name) || isJournal(name))
        return false;
    const QString base = baseName(tableFileName);
    return !base.isEmpty() && name.size() > base.size() && name.at(base.size()) == QLatin1Char('.')
           && name.startsWith(base, Qt::CaseInsensitive);
}

QStringList tableFiles(const QString &directory, const QString &tableFileName)
{
    QStringList result;
    const QStringList entries = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (belongsToTable(entry, tableFileName))
            result << entry;
    }
    return result;
}

QStringList matchingFiles(const QString &directory, const QStringList &patterns)
{
    if (directory.isEmpty())
        return {};
    QDir dir(directory);
    dir.setNameFilters(patterns);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

} // namespace TableFileNames
