#include "database/ViewRemoval.h"

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

namespace ViewRemoval {

void removeAll(Table &table, const std::function<void(Table &)> &beforeRemove)
{
    while (!table.isEmpty()) {
        table.last();
        if (beforeRemove)
            beforeRemove(table);
        table.remove();
    }
}

void removeMatching(TDm_DBFuncties &dbf, int tableIdentifier, const QString &filter,
                    const std::function<void(Table &)> &beforeRemove)
{
    Table table;
    dbf.SetTable(table, tableIdentifier);
    table.open();
    table.setFilter(filter);
    table.setFiltered(true);
    removeAll(table, beforeRemove);
}

} // namespace ViewRemoval
