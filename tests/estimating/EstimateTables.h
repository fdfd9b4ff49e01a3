#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"
#include "support/Administration.h"
#include "support/TableTemplate.h"

#include <QList>

// Creates the tables of the estimating module and the post-calculation table in an
// administration.
inline void createEstimatingTables(TDm_DBFuncties &dbf, TDm_System &system)
{
    TDm_Begroten module(dbf, system);
    Table postCalculation;
    dbf.OpenTable(postCalculation, 24);
}

// The estimating tables, with a few register rows, made once for a test program.
class EstimateTables : public TableTemplate {
public:
    EstimateTables()
    {
        Administration administration(path());
        TDm_DBFuncties &dbf = administration.dbf;
        TDm_System &system = administration.system;
        createEstimatingTables(dbf, system);

        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system.wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        system.wwTable_Eh.append();
        system.wwTable_Eh.setValue(QStringLiteral("EhAfkorting"), QStringLiteral("m2"));
        system.wwTable_Eh.post();
        unitId = system.wwTable_Eh.value(QStringLiteral("EenheidId")).toInt();
        system.wwTable_loon.append();
        system.wwTable_loon.setValue(QStringLiteral("ProjectId"), 0);
        system.wwTable_loon.setValue(QStringLiteral("Omschrijving"), QStringLiteral("Hovenier"));
        system.wwTable_loon.setValue(QStringLiteral("Uurloon"), 45.0);
        system.wwTable_loon.post();
        locationIds = {addRegisterRow(dbf, 5, QStringLiteral("LocatieNummer"), 1, QStringLiteral("Voortuin")),
                       addRegisterRow(dbf, 5, QStringLiteral("LocatieNummer"), 2, QStringLiteral("Achtertuin"))};
        groupIds = {addRegisterRow(dbf, 6, QStringLiteral("GroepNummer"), 10, QStringLiteral("Grondwerk")),
                    addRegisterRow(dbf, 6, QStringLiteral("GroepNummer"), 20, QStringLiteral("Bestrating"))};
    }

    // VAT codes H 21 % and L 9 %, the unit "m2", the standard wage rate "Hovenier" 45.00, the
    // locations 1 and 2 and the groups 10 and 20 of the registers.
    int unitId = 0;
    QList<qint64> locationIds, groupIds;

private:
    static qint64 addRegisterRow(TDm_DBFuncties &dbf, int table, const QString &numberField, int number,
                                 const QString &description)
    {
        Table rows;
        dbf.OpenTable(rows, table);
        rows.append();
        rows.setValue(numberField, number);
        rows.setValue(QStringLiteral("Omschrijving"), description);
        rows.post();
        return rows.value(0).toLongLong();
    }
};

// One set for the whole test program.
inline const EstimateTables &estimateTables()
{
    static const EstimateTables tables;
    return tables;
}
