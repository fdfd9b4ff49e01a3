#pragma once

#include "database/maintenance/ArchiveOutcome.h"

#include <QList>
#include <QString>

#include <functional>

class MaintenanceProgress;
class TDm_DBFuncties;

// Takes tables from a zip archive back into the data directory. Only an entry named exactly as a
// chosen table is used; its declared size and header are checked before it is taken out, then
// it must be a sound table holding nothing but our objects. Every chosen table is taken out and
// checked first; then all of them take the place of the current files in one step that a killed
// run's next start completes. A table the archive lacks stays as it is.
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
