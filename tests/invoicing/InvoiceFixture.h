#pragma once

#include "database/Table.h"
#include "invoicing/TDm_Factuur.h"
#include "support/AdministrationFixture.h"

#include <QDate>

#include <memory>

// A fresh administration with the VAT codes H 21 % and L 9 %, the units "m2" and "uur", and the
// invoicing module, plus helpers that enter customers, lines and booked invoices.
class InvoiceFixture : public AdministrationFixture {
protected:
    void SetUp() override
    {
        AdministrationFixture::SetUp();
        if (HasFatalFailure())
            return;
        system->wwTable_Btw.appendRecord({QStringLiteral("H"), QStringLiteral("Hoog"), 21.0, 0});
        system->wwTable_Btw.appendRecord({QStringLiteral("L"), QStringLiteral("Laag"), 9.0, 0});
        squareMetre = addUnit(QStringLiteral("m2"));
        hour = addUnit(QStringLiteral("uur"));
        factuur = std::make_unique<TDm_Factuur>(*dbf, *system);
        ASSERT_TRUE(factuur->isReady());
        factuur->today = [this] { return today; };
    }

    void TearDown() override
    {
        factuur.reset();
        AdministrationFixture::TearDown();
    }

    qint64 addUnit(const QString &abbreviation)
    {
        Table &units = system->wwTable_Eh;
        units.append();
        units.setValue(QStringLiteral("EhAfkorting"), abbreviation);
        units.post();
        return units.value(QStringLiteral("EenheidId")).toLongLong();
    }

    // Adds a customer and makes it current; returns its AdresId.
    qint64 addCustomer(const QString &name, const QString &relnr = {})
    {
        Table &customers = factuur->wwTable_Klanten;
        customers.append();
        customers.setValue(QStringLiteral("Naam"), name);
        customers.setValue(QStringLiteral("Zoekcode"), name.toUpper().left(8));
        customers.setValue(QStringLiteral("Relnr"), relnr);
        customers.post();
        return customers.value(QStringLiteral("AdresId")).toLongLong();
    }

    bool showCustomer(qint64 adresId)
    {
        return factuur->wwTable_Klanten.locate(QStringLiteral("AdresId"), {adresId});
    }

    // Enters a line for the current customer as the line dialog does; returns its HistorId.
    qint64 addLine(double aantal, double verkoop, double korting = 0, const QString &text = QStringLiteral("Regel"))
    {
        Table &lines = factuur->wwTable_Historie;
        lines.append();
        lines.setValue(QStringLiteral("KlantId"), factuur->wwTable_Klanten.value(QStringLiteral("AdresId")));
        lines.setValue(QStringLiteral("Omschrijving"), text);
        lines.setValue(QStringLiteral("Aantal"), aantal);
        lines.setValue(QStringLiteral("Verkoop"), verkoop);
        lines.setValue(QStringLiteral("Korting"), korting);
        lines.post();
        return lines.value(QStringLiteral("HistorId")).toLongLong();
    }

    // A booked invoice in the overview; returns its OverzichtId.
    qint64 addInvoice(qint64 klantId, const QString &factNr, double totaal, double betaald = 0,
                      const QDate &factDatum = QDate(2026, 11, 1), const QDate &betaalDatum = {})
    {
        Table &overview = factuur->wwTable_OverzchtHulp;
        overview.append();
        overview.setValue(QStringLiteral("KlantId"), klantId);
        overview.setValue(QStringLiteral("FactNr"), factNr);
        overview.setValue(QStringLiteral("FactDatum"), factDatum);
        overview.setValue(QStringLiteral("BedrExcl"), totaal / 1.21);
        overview.setValue(QStringLiteral("BtwBedrag"), totaal - totaal / 1.21);
        overview.setValue(QStringLiteral("Totaal"), totaal);
        overview.setValue(QStringLiteral("Betaald"), betaald);
        if (betaalDatum.isValid())
            overview.setValue(QStringLiteral("Datum"), betaalDatum);
        overview.post();
        const qint64 id = overview.value(QStringLiteral("OverzichtId")).toLongLong();
        factuur->wwTable_Overzicht.refresh();
        factuur->refreshCustomers();
        return id;
    }

    QDate today{2026, 12, 13};
    qint64 squareMetre = 0;
    qint64 hour = 0;
    std::unique_ptr<TDm_Factuur> factuur;
};
