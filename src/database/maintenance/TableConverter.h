#pragma once

#include <QString>

class MaintenanceProgress;
class TDm_DBFuncties;

// Converts a table of an older structure to the structure of its schema, inside its own file and
// in one transaction: a new table of the current structure is filled from the old records (fields
// by name, missing fields from the conversion rules or their type's default) and then takes the
// old table's place. Until the commit the old table is untouched; a failure rolls everything back,
// so no working copy is ever left behind. Keys are kept, and new keys continue above them.
class TableConverter {
public:
    explicit TableConverter(TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    bool convert(int k, MaintenanceProgress &progress, QString *problem);

private:
    TDm_DBFuncties &m_dbf;
};
