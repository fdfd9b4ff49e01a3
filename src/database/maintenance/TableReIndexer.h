#pragma once

#include <QString>

class TDm_DBFuncties;

// Drops a table's secondary indexes and builds the indexes of its schema again, in one
// transaction: when an index cannot be built (equal keys in a unique index), the table keeps the
// indexes it had. Needs the table to itself.
class TableReIndexer {
public:
    explicit TableReIndexer(TDm_DBFuncties &dbf) : m_dbf(dbf) {}

    bool reIndex(int k, QString *problem);

private:
    TDm_DBFuncties &m_dbf;
};
