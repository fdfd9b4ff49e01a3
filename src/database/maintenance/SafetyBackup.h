#pragma once

#include <QDateTime>
#include <QString>

// Names of the safety backups made before re-indexing, rebuilding and converting: the date and
// hour, an underscore, a three-digit counter and ".zip" in the data directory
// ("2024031514_001.zip"); the first counter whose file does not exist is taken. The name is
// claimed when the archive is created (OutputFile::Mode::CreateNew), so two runs at once never
// share one.
namespace SafetyBackup {

inline constexpr int lastCounter = 999;

QString pathFor(const QString &dataDirectory, const QDateTime &now, int counter);
// Empty when every counter of the hour is taken.
QString nextPath(const QString &dataDirectory, const QDateTime &now);
// Matches every safety backup name, for clearing the empty claims of killed runs.
QString namePattern();

} // namespace SafetyBackup
