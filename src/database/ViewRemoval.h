#pragma once

#include <QString>

#include <functional>

class Table;
class TDm_DBFuncties;

// Removing whole sets of records, as a cascade delete does.
namespace ViewRemoval {

// Removes every record of the table's current view (range or filter), from the last one, so
// the view's key list only ever loses its last entry. beforeRemove, when given, sees each
// record just before it goes.
void removeAll(Table &table, const std::function<void(Table &)> &beforeRemove = {});

// Removes every record of the catalogue's table that matches filter, through a cursor of its
// own, so the module's views stay where they are.
void removeMatching(TDm_DBFuncties &dbf, int tableIdentifier, const QString &filter,
                    const std::function<void(Table &)> &beforeRemove = {});

} // namespace ViewRemoval
