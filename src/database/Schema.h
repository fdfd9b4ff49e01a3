#pragma once

#include "database/FieldDef.h"

// The structure of every table of the program: fields in order and indexes, by catalogue index.
struct TableSchema {
    QString fileName;     // without the administration code ("Loon.db"); "System.db" for entry 1
    QString description;  // Dutch, shown to the user
    FieldDefs fields;
    IndexDefs indexes;    // the primary index first
};

inline constexpr int tableCount = 28;

// Catalogue index 1 to tableCount; anything else throws std::out_of_range.
const TableSchema &tableSchema(int catalogueIndex);

// True when a table's stored fields are exactly those of the schema (names, order, types, sizes).
bool matchesSchema(const FieldDefs &stored, const TableSchema &schema);
