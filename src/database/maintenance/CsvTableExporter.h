#pragma once

#include <QString>

class MaintenanceProgress;
class TDm_DBFuncties;

// Exports one table to "<table name>.csv" in a directory: a header line with every field name,
// then one line per record in key order, every value in double quotes and in the program's
// number and date formats. The file is replaced only once it is completely written.
class CsvTableExporter {
public:
    explicit CsvTableExporter(TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    bool exportTable(int k, const QString &directory, MaintenanceProgress &progress, QString *problem);
    static QString csvFileName(const QString &tableFileName);

private:
    TDm_DBFuncties &m_dbf;
};
