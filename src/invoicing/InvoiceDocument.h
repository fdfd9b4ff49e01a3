#pragma once

#include "documents/layout/LayoutFileReader.h"
#include "documents/report/PageModel.h"
#include "invoicing/InvoiceBooking.h"

#include <QDate>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <optional>

class TDm_DBFuncties;
class TDm_System;

// How the VAT of an invoice is printed; the values are the print window's radio items.
enum class VatTreatment { Inclusive = 0, Exclusive = 1, Shifted = 2, None = 3 };

// The choices of one invoice or packing-slip print.
struct InvoicePrintOptions {
    InvoiceBooking::Kind kind = InvoiceBooking::Kind::Invoice;
    VatTreatment vat = VatTreatment::Exclusive;
    QString number;
    QDate date;
    bool quantities = true;     // "Aantallen afdrukken"
    bool unitPrice = false;     // "Prijs per stuk"
    bool discountColumn = false;  // "Kortings kolom"
    bool dates = false;         // "Datum afdrukken"
    bool vatColumn = true;      // "BTW Kolom"
    bool prices = true;         // "Prijzen afdrukken"
    bool signature = false;     // "Handtekening" (packing slip)
    bool logo = true;
    int copies = 1;
    QMarginsF unprintable;
};

// An invoice, packing slip or copy invoice on the firm's stationery, laid out from the invoice
// lines. A new document prints the customer's open lines (a packing slip only those not yet on
// a slip) and collects what it printed into booking(), which InvoiceBooking writes once the user
// confirms; a copy prints the lines booked under its number and books nothing.
//
// Figures: every printed line amount is rounded to cents; the net per VAT rate is the sum of
// the rounded amounts excluding VAT and its VAT is rounded from it; the totals follow from
// those rounded figures, so paper and overview agree to the cent. Every layout pass starts from
// zero.
class InvoiceDocument {
public:
    InvoiceDocument(TDm_DBFuncties &dbf, TDm_System &system);

    void setReader(const layout::LayoutFileReader &reader) { m_reader = reader; }

    // A new invoice or packing slip of the customer's open lines; nullopt when the customer is
    // unknown or the layout is missing or unreadable (the user has been told why).
    std::optional<report::PageModel> build(qint64 klantId, const InvoicePrintOptions &options);
    // The booked invoice with this number again, with its own date, texts and lines.
    std::optional<report::PageModel> buildCopy(const QString &factNr, const InvoicePrintOptions &options);

    // What the last build printed: the customer, number, date, the ids of the printed lines,
    // the rounded VAT breakdown (empty for "BTW Verlegd" and "Geen BTW") and the texts.
    const InvoiceBooking::Booking &booking() const { return m_booking; }
    struct Totals {
        double net = 0;
        double vat = 0;
        double total = 0;
        double wage = 0;     // wage component (hour lines with GLoon)
        double gShare = 0;   // part of the wage component for the G-account
        double payable = 0;  // total, raised by the credit restriction when that applies
    };
    const Totals &totals() const { return m_totals; }
    // The customer's name, for the print job title and messages.
    const QString &customerName() const { return m_customerName; }
    // "yyyymmddhh Factuur NUMBER NAAM".
    QString jobTitle() const;

    // The treatment a booked invoice was most likely printed with: a VAT breakdown tells
    // "Exclusief BTW"; without one a customer with a VAT number had the VAT shifted.
    static VatTreatment bookedTreatment(const QString &btwSpec, const QString &customerVatNumber);

private:
    struct Line;
    struct Source;
    std::optional<report::PageModel> render(const Source &source, const InvoicePrintOptions &options);

    TDm_DBFuncties &m_dbf;
    TDm_System &m_system;
    layout::LayoutFileReader m_reader;
    InvoiceBooking::Booking m_booking;
    Totals m_totals;
    QString m_customerName;
    QString m_number;
};

// The PDF of a booked invoice as its copy prints it ("Exclusief BTW" unless its VAT breakdown
// is empty). Headless: for attaching the invoice to an electronic invoice or a mail. nullopt
// with a Dutch reason in problem when the invoice or its layout is missing.
std::optional<QByteArray> renderBookedInvoicePdf(TDm_DBFuncties &dbf, TDm_System &system, const QString &factNr,
                                                 QString *problem = nullptr);
