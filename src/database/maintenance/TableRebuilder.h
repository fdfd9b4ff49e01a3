#pragma once

#include "database/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

class MaintenanceProgress;
class TDm_DBFuncties;

// Rebuilds a damaged table: a fresh file with the table's own fields (and the indexes of its
// schema when the fields are the schema's) receives every record that can still be read. Records
// that break a unique key go to "<name>_KeyViol.db", records whose values do not fit their fields
// to "<name>_Problem.db", and the old file is kept as "<name>_Backup.db" before the fresh one
// takes its place in one rename.
class TableRebuilder {
public:
    struct Report {
        qint64 copied = 0;
        qint64 keyViolations = 0;
        qint64 problems = 0;
        bool unreadableParts = false;  // pages that could not be read at all were skipped
        QString text() const;
    };

    explicit TableRebuilder(const TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    bool rebuild(int k, MaintenanceProgress &progress, QString *problem, Report *report);

    static QString backupName(const QString &tableFileName);
    static QString keyViolationName(const QString &tableFileName);
    static QString problemName(const QString &tableFileName);
    // Writes rows as they were read into a fresh table without keys at path, for the user to inspect.
    static void writeAside(const QString &path, const FieldDefs &fields, const QList<QVariantList> &rows);

    inline static const QString structureFailure = QStringLiteral("Fout bij overname tabelstructuur");

private:
    const TDm_DBFuncties &m_dbf;
};
