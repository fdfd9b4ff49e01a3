#include "database/maintenance/TableReIndexer.h"

#include "database/ConnectionRegistry.h"
#include "database/EngineError.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/Table.h"

bool TableReIndexer::reIndex(int k, QString *problem)
{
    Table table;
    // Creates a missing table and refuses one of an old structure, with the catalogue's warning.
    if (!m_dbf.OpenTable(table, k, false)) {
        *problem = QStringLiteral("de tabel kan niet geopend worden");
        return false;
    }
    table.close();
    if (ConnectionRegistry::instance().inUse(table.filePath())) {
        *problem = QStringLiteral("de tabel is in gebruik; indexeren kan alleen als niemand anders de tabel open heeft");
        return false;
    }
    try {
        table.setExclusive(true);
        table.open();
        table.transaction([&] {
            const IndexDefs existing = table.indexDefs();
            for (auto it = existing.crbegin(); it != existing.crend(); ++it) {
                if (!it->primary)
                    table.deleteIndex(it->name);
            }
            for (const IndexDef &index : tableSchema(k).indexes)
                table.addIndex(index);
        });
        table.close();
        return true;
    } catch (const EngineError &error) {
        table.close();
        *problem = error.isKeyViolation()
                       ? QStringLiteral("een unieke index kan niet gebouwd worden omdat waarden dubbel voorkomen; herbouw de tabel")
                       : error.message();
        return false;
    }
}
