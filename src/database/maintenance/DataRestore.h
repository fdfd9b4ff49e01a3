#pragma once

#include "database/maintenance/ArchiveOutcome.h"

#include <QList>
#include <QString>

#include <functional>

class MaintenanceProgress;
class TDm_DBFuncties;

// Takes tables from a zip archive back into the data directory. Only entries whose bare names
// belong to a chosen table are used (never folders, "..", or absolute paths); each is written
// to a temporary file, a table file is checked to be a sound table, and only then does it take
// the place of the current file. A table the archive lacks stays as it is.
class DataRestore {
public:
    explicit DataRestore(const TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    // Asked before a table is replaced whose loss would hurt every administration
    // ("System.db"); no answer means the table is kept.
    void setConfirmation(std::function<bool(int k)> confirm) { m_confirm = std::move(confirm); }
    static bool needsConfirmation(int k) { return k == 1; }

    ArchiveOutcome read(const QString &archivePath, const QList<int> &tables, MaintenanceProgress &progress) const;

private:
    const TDm_DBFuncties &m_dbf;
    std::function<bool(int k)> m_confirm;
};
