#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"
#include "invoicing/InvoiceBooking.h"
#include "invoicing/InvoiceRules.h"
#include "postcalc/PostcalcPrintOptions.h"

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <array>
#include <optional>

class TDm_Nacalc;

namespace layout {
class LayoutFileReader;
struct LayoutSettings;
}

// The post-calculation report of the module's current project (landscape: every group with its
// lines, per-unit prices and amounts per kind, group and report totals, the estimate beside
// it, the surcharges and VAT) and the invoice made from it (portrait, on the firm's invoice
// stationery). Amounts are at cost ("Inkoop", with the project's surcharges per kind) or at
// sales price ("Verkoop", no surcharges).
//
// Every build starts from zeroed totals and an empty VAT breakdown, and so does every layout
// pass inside it: a preview followed by a print never counts a line twice. The invoice's VAT
// breakdown is made of the amounts it printed, rounded to cents as printed, so its VAT always
// belongs to the invoiced net; booking() hands exactly that to the shared invoice booking.
class PostcalcReport {
public:
    using Options = PostcalcPrintOptions;

    // Hours and amounts per kind (index PostcalcKind) as printed.
    struct Figures {
        double hours = 0;
        std::array<double, 4> perKind{};
        double total() const { return perKind[0] + perKind[1] + perKind[2] + perKind[3]; }
    };

    // One line: the printed unit price and amount, and what it adds to the VAT breakdown.
    struct LineAmounts {
        double unitPrice = 0;
        double amount = 0;
        double net = 0;
        double vat = 0;
    };
    // quantity and price (cost or sales as the options say), the project's surcharge for the
    // line's kind and the VAT percentage of its code.
    static LineAmounts calculate(const Options &options, double quantity, double price, double surcharge,
                                 double vatPercentage);

    struct Invoice {
        QString number;
        QDate date = QDate::currentDate();
        bool dateColumn = false;  // "Datum"
        bool vatColumn = false;   // "BTW Kolom"
        bool logo = true;
    };

    // The report of the module's current project.
    PostcalcReport(TDm_Nacalc &module, const Options &options);

    void setInvoice(const Invoice &invoice) { m_invoice = invoice; }
    const Invoice &invoice() const { return m_invoice; }
    void setUnprintable(const QMarginsF &unprintable) { m_setup.unprintable = unprintable; }
    // Paper, unprintable bands and copies of the printer; orientation, margins and title are
    // the document's own.
    void setPageSetup(const report::PageSetup &setup) { m_setup = setup; }

    // The print job title: "yyyymmddhh Project 2026-01 Bakker" or "… Factuur 12 Bakker".
    QString title() const;

    report::PageModel build() const;

    // The invoice's layout settings: the post-calculation set with the page layout
    // NacalcLayout's "fact.rtf" variant (else FactuurLayout) and the footer FactuurVoet.
    layout::LayoutSettings invoiceLayout() const;
    // The invoice; nullopt when its layout is missing or unreadable (the user has been told).
    std::optional<report::PageModel> buildInvoice(const layout::LayoutFileReader *reader = nullptr) const;

    // What the last build printed.
    const Figures &totals() const { return m_totals; }
    // The VAT breakdown of the last build, not rounded.
    const QList<InvoiceRules::VatRow> &vatBreakdown() const { return m_breakdown; }
    // The booking of the last invoice built: its net and VAT per rate in cents, or for "BTW
    // Verlegd" and "Geen BTW" the net alone.
    InvoiceBooking::Booking booking() const;
    // The wage component (labour lines marked GLoon) of the last invoice built.
    double wageComponent() const { return m_wageComponent; }

    qint64 customerId() const { return m_customerId; }

private:
    struct Line {
        QDate date;
        double quantity = 0;
        QString unit;
        QString text;
        double cost = 0;
        double sales = 0;
        int kind = 0;
        QString performer;
        QString vatCode;
        double vatPercentage = 0;
        bool gLoon = false;
    };
    struct Group {
        QString name;
        QList<Line> lines;
    };

    QList<Group> readGroups() const;
    QString setting(const char *field) const;
    QString customer(const char *field) const;
    QString project(const char *field) const;
    QString vatWord(const QString &pattern) const;
    // The invoice VAT rows from the rounded printed amounts per code.
    QList<InvoiceRules::VatRow> invoiceVatRows() const;

    TDm_Nacalc &m_module;
    Options m_options;
    Invoice m_invoice;
    report::PageSetup m_setup;
    qint64 m_projectId = 0;
    qint64 m_customerId = 0;
    std::array<double, 4> m_surcharges{};
    mutable Figures m_totals;
    mutable QList<InvoiceRules::VatRow> m_breakdown;
    mutable double m_wageComponent = 0;
    mutable bool m_invoiceBuilt = false;
};
