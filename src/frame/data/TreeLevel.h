#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class Table;

// One level of a tree over master-detail tables. The table of a level below the first is a
// table file whose parentField holds the key of its parent node.
struct TreeLevel {
    Table *table = nullptr;
    QString keyField;     // identifies a record of this level
    QString displayField; // the node's text; "Code;Naam" joins several fields with " - "
    QString parentField;  // empty for the first level
    // Optional: the node's text and picture from a record of the level's file (a cursor of the
    // tree's own, without the table's lookup fields); expandable tells whether the node has
    // children. They replace displayField and the plain node.
    std::function<QString(const Table &table, int row)> text{};
    std::function<QIcon(const Table &table, int row, bool expandable)> icon{};
};
