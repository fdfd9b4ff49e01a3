#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "estimating/TDm_Begroten.h"
#include "settings/TDm_System.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Creating the table files costs most of a test's time (every structure change is synced to
// disk), so a suite makes the estimating tables once, with a few register rows, and each test
// starts from copies.
class EstimateTables {
public:
    EstimateTables()
    {
        TDm_DBFuncties::Startup startup;
        startup.arguments = {QStringLiteral("0")};
        startup.currentDirectory = startup.programDirectory = startup.dataDirectory = m_directory.path();
        TDm_DBFuncties dbf(startup);
        dbf.BuildCatalogue();
        TDm_System::Options options;
        options.settingsDataFile.clear();
        TDm_System system(dbf, options);
        TDm_Begroten module(dbf, system);
        Table postCalculation;
        dbf.OpenTable(postCalculation, 24);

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

    void copyTo(const QString &directory) const
    {
        const QDir from(m_directory.path());
        for (const QString &file : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(file), QDir(directory).filePath(file)));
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

    QTemporaryDir m_directory;
};

// One set for the whole test program.
inline const EstimateTables &estimateTables()
{
    static const EstimateTables tables;
    return tables;
}
