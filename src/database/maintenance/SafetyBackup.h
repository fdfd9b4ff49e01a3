#pragma once

#include <QDateTime>
#include <QString>

// Names of the safety backups made before re-indexing, rebuilding and converting: the date and
// hour, an underscore, a three-digit counter and ".zip" in the data directory
// ("2024031514_001.zip"); the first counter whose file does not exist is taken.
namespace SafetyBackup {

// Empty when every counter of the hour is taken.
QString nextPath(const QString &dataDirectory, const QDateTime &now);

} // namespace SafetyBackup
