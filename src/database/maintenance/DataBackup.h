#pragma once

#include "core/OutputFile.h"
#include "database/maintenance/ArchiveOutcome.h"

#include <QList>
#include <QString>

class MaintenanceProgress;
class TDm_DBFuncties;

// Writes tables of the data directory to a zip archive: every file of each table (its file name
// with any extension), then the layouts ("*.rtf", "*.bmp" of the layout directory) and the logs
// ("*.Csl", "*.Log" of the data directory). Entry names carry no folders. Each table is read
// under a lock, so no program changes it halfway through.
class DataBackup {
public:
    // layoutDirectory may be empty: then no layouts are added.
    DataBackup(const TDm_DBFuncties &dbf, const QString &layoutDirectory) : m_dbf(dbf), m_layoutDirectory(layoutDirectory) {}

    // A table counts as done only once the archive is written and holds its files. With
    // Mode::CreateNew an existing file of the name is left alone and reported as nameTaken.
    ArchiveOutcome write(const QString &archivePath, const QList<int> &tables, MaintenanceProgress &progress,
                         OutputFile::Mode mode = OutputFile::Mode::Replace) const;

    // Deflates at the fastest level (a backup taken in passing before a large operation).
    void setFastCompression(bool fast) { m_fastCompression = fast; }

    // The archive name as the user means it: ".zip" appended unless it holds ".zip" in any case.
    static QString archiveName(const QString &typed);

private:
    const TDm_DBFuncties &m_dbf;
    QString m_layoutDirectory;
    bool m_fastCompression = false;
};
