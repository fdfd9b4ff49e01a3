#pragma once

#include "database/TDm_DBFuncties.h"
#include "database/Table.h"
#include "database/TableId.h"
#include "postcalc/TDm_Nacalc.h"
#include "settings/TDm_System.h"
#include "support/AdministrationFixture.h"
#include "support/TableTemplate.h"

#include <QList>
#include <QPair>

#include <memory>

using Fields = QList<QPair<const char *, QVariant>>;

// Appends one record to a table of the catalogue and returns its key.
inline qint64 appendRecord(TDm_DBFuncties &dbf, int table, const Fields &fields)
{
    Table rows;
    dbf.OpenTable(rows, table);
    rows.append();
    for (const auto &[name, value] : fields)
        rows.setValue(QLatin1String(name), value);
    rows.post();
    return rows.value(0).toLongLong();
}

// A small firm for post-calculation, keys fixed by the order of creation:
//   VAT H 21 %, L 9 %; units "uur" (1) and "st" (2)
//   employees Jan (W1/JAN, cost 35, rate 45) and Piet (W2/PIET, cost 30, rate 40)
//   supplier Groenhandel (L1/GROEN), subcontractor Grondwerk BV (O1/GROND)
//   customers Bakker (K1/BAKKER) and De Vries (K2/VRIES)
//   projects 2026-01 of Bakker (in progress), 2026-02 of De Vries (finished),
//            2026-03 of Bakker (empty status)
//   work groups 10 "Grondwerk" and 20 "Bestrating"
//   articles Split (stock 100) and Tegel (stock 10)
struct PostcalcData {
    qint64 jan = 0, piet = 0, groenhandel = 0, grondwerk = 0;
    qint64 bakker = 0, deVries = 0;
    qint64 open = 0, finished = 0, noStatus = 0;
    qint64 groep10 = 0, groep20 = 0;
    qint64 split = 0, tegel = 0;
    qint64 uur = 0;

    void fill(TDm_DBFuncties &dbf, TDm_System &system)
    {
        system.wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system.wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        uur = appendRecord(dbf, TableId::Units, {{"EhAfkorting", "uur"}});
        appendRecord(dbf, TableId::Units, {{"EhAfkorting", "st"}});
        jan = appendRecord(dbf, TableId::Employees,
                           {{"Relnr", "W1"}, {"Naam", "Jan Hovenier"}, {"Zoekcode", "JAN"}, {"Loonkosten", 35.0}, {"UurTarief", 45.0}});
        piet = appendRecord(dbf, TableId::Employees,
                            {{"Relnr", "W2"}, {"Naam", "Piet Stratenmaker"}, {"Zoekcode", "PIET"}, {"Loonkosten", 30.0},
                             {"UurTarief", 40.0}});
        groenhandel = appendRecord(dbf, TableId::Suppliers,
                                   {{"Relnr", "L1"}, {"Naam", "Groenhandel"}, {"Zoekcode", "GROEN"}, {"RelatieCode", 1}});
        grondwerk = appendRecord(dbf, TableId::Suppliers,
                                 {{"Relnr", "O1"}, {"Naam", "Grondwerk BV"}, {"Zoekcode", "GROND"}, {"RelatieCode", 2}});
        bakker = appendRecord(dbf, TableId::Customers, {{"Relnr", "K1"}, {"Naam", "Bakker"}, {"Zoekcode", "BAKKER"}, {"Plaats", "Ede"}});
        deVries = appendRecord(dbf, TableId::Customers, {{"Relnr", "K2"}, {"Naam", "De Vries"}, {"Zoekcode", "VRIES"}});
        const Fields vat{{"BtwId", "H"}, {"BtwIdMa", "L"}, {"BtwIdMe", "H"}, {"BtwIdDe", "H"}};
        open = appendRecord(dbf, TableId::Projects,
                            Fields{{"AdresId", bakker}, {"Projectnummer", "2026-01"}, {"Omschrijving", "Tuin"}, {"NacalStatus", 0},
                                   {"VcUren", 20.0}, {"VcLoon", 800.0}}
                                + vat);
        finished = appendRecord(dbf, TableId::Projects,
                                Fields{{"AdresId", deVries}, {"Projectnummer", "2026-02"}, {"Omschrijving", "Oprit"},
                                       {"NacalStatus", 1}}
                                    + vat);
        noStatus = appendRecord(dbf, TableId::Projects,
                            Fields{{"AdresId", bakker}, {"Projectnummer", "2026-03"}, {"Omschrijving", "Vijver"}} + vat);
        groep10 = appendRecord(dbf, TableId::WorkGroups, {{"GroepNummer", 10}, {"Omschrijving", "Grondwerk"}});
        groep20 = appendRecord(dbf, TableId::WorkGroups, {{"GroepNummer", 20}, {"Omschrijving", "Bestrating"}});
        split = appendRecord(dbf, TableId::Articles,
                             {{"Artikelnr", "100"}, {"Omschrijving", "Split"}, {"OmschrijvingLang", "Split"}, {"Inkoop", 4.0},
                              {"Verkoop", 6.0}, {"Voorraad", 100.0}});
        tegel = appendRecord(dbf, TableId::Articles,
                             {{"Artikelnr", "200"}, {"Omschrijving", "Tegel"}, {"OmschrijvingLang", "Tegel"}, {"Inkoop", 2.0},
                              {"Verkoop", 3.0}, {"Voorraad", 10.0}});
    }
};

class PostcalcFixture : public AdministrationFixture {
protected:
    void SetUp() override
    {
        static PostcalcData filled;
        static const TableTemplate tables([](const QString &directory) {
            Administration administration(directory);
            { TDm_Nacalc module(administration.dbf, administration.system); }
            Table wages, projectGroups;
            administration.dbf.OpenTable(wages, TableId::WageRates);
            administration.dbf.OpenTable(projectGroups, TableId::ProjectGroups);
            filled.fill(administration.dbf, administration.system);
        });
        ASSERT_NO_FATAL_FAILURE(tables.copyTo(m_data.path()));
        data = filled;
        AdministrationFixture::SetUp();
        module = std::make_unique<TDm_Nacalc>(*dbf, *system);
        ASSERT_TRUE(module->isReady());
    }

    void TearDown() override
    {
        module.reset();
        AdministrationFixture::TearDown();
    }

    // A saved row of the entry dialog for project 2026-01, group 10.
    EntryRow row(int id, int kind, qint64 performer, double quantity, double cost) const
    {
        EntryRow r;
        r.ID = id;
        r.KlantId = data.bakker;
        r.ProjectId = data.open;
        r.GroepId = data.groep10;
        r.Datum = QDate(2026, 3, 2);
        r.Aantal = quantity;
        r.Inkoop = cost;
        r.Verkoop = cost * 1.25;
        r.Uitvoerende = performer;
        r.Relatiecode = kind;
        r.BTWCode = QStringLiteral("H");
        return r;
    }

    int count(int table) const
    {
        Table rows;
        dbf->OpenTable(rows, table);
        return rows.recordCount();
    }

    double stock(qint64 article) const
    {
        Table rows;
        dbf->OpenTable(rows, TableId::Articles);
        return rows.lookup(QStringLiteral("AutoId"), {article}, QStringLiteral("Voorraad")).toDouble();
    }

    void showProject(qint64 projectId) { ASSERT_TRUE(module->goToProject(projectId)); }

    PostcalcData data;
    std::unique_ptr<TDm_Nacalc> module;
};
