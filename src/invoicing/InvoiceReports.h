#pragma once

#include "documents/layout/LayoutFileReader.h"
#include "documents/report/PageModel.h"
#include "invoicing/InvoiceRules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <optional>

class TDm_DBFuncties;
class TDm_System;

// The documents printed from the booked invoices: the reminder letter to one customer, the
// list of all open invoices and the VAT overview of a period. Each reads the overview with
// queries of its own (no shared cursor is filtered), compares dates as dates and starts every
// build from zeroed figures.
class InvoiceReports {
public:
    InvoiceReports(TDm_DBFuncties &dbf, TDm_System &system);

    void setUnprintable(const QMarginsF &unprintable) { m_unprintable = unprintable; }
    void setCopies(int copies) { m_copies = copies; }
    void setReader(const layout::LayoutFileReader &reader) { m_reader = reader; }
    // The moment of the print: day counts, the reminder date and the footer's print date.
    void setNow(const QDateTime &now) { m_now = now; }

    // What a reminder or list printed.
    struct OpenFigures {
        QList<qint64> invoices;  // OverzichtId of every listed invoice
        double openTotal = 0;
        int averageDays = 0;     // truncated; 0 without invoices
    };
    // The reminder letter "model" + model + ".rtf" (model 1 to 4) for the customer's open
    // invoices. When onlyLevel is given, only invoices whose last reminder had that index (-1:
    // never reminded) and whose payment term has passed are listed. nullopt when the invoice
    // layout is missing (warned).
    std::optional<report::PageModel> reminder(qint64 klantId, int model, std::optional<int> onlyLevel = std::nullopt);
    // The list of every customer's open invoices, with each customer's address when asked.
    report::PageModel openItems(bool addresses);
    const OpenFigures &openFigures() const { return m_open; }

    // Marks the invoices as reminded with the model (Aanmaning := model - 1, Aanm_Datum := today)
    // in one transaction; throws EngineError (nothing marked) when one is gone.
    void bookReminder(const QList<qint64> &invoices, int model);

    // Customers with open invoices that a reminder at this level would list, by name.
    QList<qint64> customersToRemind(int level);

    struct VatFigures {
        double bedrExcl = 0;
        double btwBedrag = 0;
        double totaal = 0;
        QList<InvoiceRules::VatRow> breakdown;  // per percentage, in the order met
        bool withoutVatBreakdown = false;      // some invoice had no VAT breakdown
        double shiftedRest = 0;                 // net not in the breakdown ("BTW Verlegd")
        int invoices = 0;
    };
    // The VAT overview of the invoices dated from..to, both included.
    report::PageModel vatOverview(const QDate &from, const QDate &to);
    const VatFigures &vatFigures() const { return m_vat; }
    // The previous calendar month of today.
    static std::pair<QDate, QDate> previousMonth(const QDate &today);

private:
    struct Invoice;
    QList<Invoice> openInvoices(qint64 klantId) const;
    report::PageSetup listSetup() const;

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    layout::LayoutFileReader m_reader;
    QMarginsF m_unprintable;
    int m_copies = 1;
    QDateTime m_now = QDateTime::currentDateTime();
    OpenFigures m_open;
    VatFigures m_vat;
};
