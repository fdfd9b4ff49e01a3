#include "database/maintenance/SafetyBackup.h"

#include <QDir>
#include <QFileInfo>

namespace SafetyBackup {

QString nextPath(const QString &dataDirectory, const QDateTime &now)
{
    const QString hour = now.toString(QStringLiteral("yyyyMMddHH"));
    const QDir directory(dataDirectory);
    for (int counter = 1; counter <= 999; ++counter) {
        const QString path = directory.filePath(QStringLiteral("%1_%2.zip").arg(hour).arg(counter, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace SafetyBackup
