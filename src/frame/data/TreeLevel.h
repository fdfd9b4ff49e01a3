#pragma once

#include <QString>

class Table;

// One level of a tree over master-detail tables. The table of a level below the first is a
// table file whose parentField holds the key of its parent node.
struct TreeLevel {
    Table *table = nullptr;
    QString keyField;     // identifies a record of this level
    QString displayField; // the node's text; "Code;Naam" joins several fields with " - "
    QString parentField;  // empty for the first level
};
