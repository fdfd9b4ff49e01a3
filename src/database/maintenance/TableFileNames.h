#pragma once

#include <QString>
#include <QStringList>

// Which files in a directory belong to a table, and which archive entry names are safe to use
// as file names there.
namespace TableFileNames {

// A bare file name: no folder, no "..", no drive, no control characters.
bool isPlainName(const QString &name);
// The table's file name with any extension ("0Artik.db", "0Artik.px"), without regard to case;
// never a journal of the engine.
bool belongsToTable(const QString &name, const QString &tableFileName);
// Files of the directory that belong to the table, sorted.
QStringList tableFiles(const QString &directory, const QString &tableFileName);
// Files of the directory matching any of the patterns ("*.rtf"), without regard to case.
QStringList matchingFiles(const QString &directory, const QStringList &patterns);

} // namespace TableFileNames
