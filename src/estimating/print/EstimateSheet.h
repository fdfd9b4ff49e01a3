#pragma once

#include "estimating/EstimateCalculation.h"
#include "estimating/print/EstimatePrintOptions.h"
#include "invoicing/InvoiceRules.h"

#include <QList>
#include <QSet>
#include <QString>

class TDm_Begroten;

// A project priced for printing: its locations, groups and lines in print order, each line with
// the amounts as they are printed (rounded to cents), and the totals as sums of those printed
// amounts, so every document adds up on paper. Every document and the CSV export render from
// one sheet; rendering never changes it, so any number of layout passes, a preview and the
// print give the same figures.
struct EstimateSheet {
    struct Line {
        qint64 werkId = 0;
        QString description;
        double quantity = 0;
        QString unit;
        double norm = 0;
        bool provisional = false;
        bool hasDetails = false;
        bool hasMeasurements = false;
        RegelInvoer input;     // the unit prices as printed (after factor, surcharges, VAT)
        RegelTotalen totals;   // the amounts as printed, in cents
        QList<InvoiceRules::VatRow> vatParts;  // per category: code, percentage, amount as printed
        QList<InvoiceRules::VatRow> netParts;  // per category: code, percentage, net with surcharges
        double unitPrice() const { return quantity == 0 ? 0 : totals.Totaal / quantity; }
    };
    struct Group {
        int number = 0;
        QString name;
        QList<Line> lines;
        RegelTotalen totals;
    };
    struct Location {
        int number = 0;
        QString name;
        QList<Group> groups;
        RegelTotalen totals;
    };

    qint64 projectId = 0;
    bool locations = false;
    QList<Location> locationList;  // with locations off one location holding the project groups
    RegelTotalen estimate;
    RegelTotalen provisional;
    // The VAT breakdown of the estimate, per rate: net and VAT in cents, the VAT of the rounded net.
    QList<InvoiceRules::VatRow> vatRows;
    OpslagSpecificatie surchargeBreakdown;  // the amounts when surcharges are not in the prices
    double factor = 1.0;
    // False (factor 1) when the desired sum cannot be reached: nothing but provisional sums to
    // adjust, or a desired sum at or below the provisional sums.
    bool factorReached = true;
    double costTotal = 0, costVat = 0;          // Rekenbedrag
    double contractTotal = 0, contractVat = 0;  // Aanneemsom
    QStringList linesWithoutVat;  // descriptions of lines with an empty VAT code

    double vatTotal() const;
    // The estimate total plus all VAT, from the printed rows.
    double grandTotal() const { return estimate.Totaal + vatTotal(); }
    int lineCount() const;

    // Prices the current project of the module for the options: project totals (stored on the
    // project as VcUren …), adjustment factor, every line. The module's location mode follows
    // the project.
    static EstimateSheet build(TDm_Begroten &module, const EstimatePrintOptions &options);
};
