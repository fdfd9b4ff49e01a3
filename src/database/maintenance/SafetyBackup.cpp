#include "database/maintenance/SafetyBackup.h"

#include <QDir>
#include <QFileInfo>

namespace SafetyBackup {

QString pathFor(const QString &dataDirectory, const QDateTime &now, int counter)
{
    return QDir(dataDirectory).filePath(QStringLiteral("%1_%2.zip").arg(now.toString(QStringLiteral("yyyyMMddHH"))).arg(counter, 3, 10, QLatin1Char('0')));
}

QString nextPath(const QString &dataDirectory, const QDateTime &now)
{
    for (int counter = 1; counter <= lastCounter; ++counter) {
        const QString path = pathFor(dataDirectory, now, counter);
        if (!QFileInfo::exists(path))
            return path;
    }
    return {};
}

QString namePattern() { return QStringLiteral("[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]_[0-9][0-9][0-9].zip"); }

} // namespace SafetyBackup
