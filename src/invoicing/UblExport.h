#pragma once

#include "invoicing/UblInvoice.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TDm_DBFuncties;
class TDm_System;

// The electronic invoice of a booked invoice: its overview row, the lines booked under its
// number (status 2, in the printed order), the firm from the settings and the customer.
//
// - Each printed line becomes an invoice line with its quantity, unit, net price (after
//   discount) and VAT category. The VAT comes from the VAT breakdown booked with the invoice:
//   a rate above 0 is standard rated (S), a code at 0 % takes its category from its description
//   (Ubl::zeroRateCategory). An invoice booked without VAT breakdown was printed with
//   "BTW Verlegd" or "Geen BTW"; the overview does not keep which, so, as the copy invoice
//   reads it (InvoiceDocument::bookedTreatment), a customer with a VAT number had the VAT
//   reverse charged (AE), any other customer none (O).
// - An invoice booked without invoice lines (from an estimate or a post-calculation) gets one
//   line per VAT rate of its VAT breakdown, or one line for its net amount.
// - The amounts must add up to the booked amounts excluding VAT, the VAT and the total to the
//   cent; otherwise the e-invoice would differ from the invoice that was sent, and nothing is
//   made. Payments booked on the invoice are the prepaid amount.
// - What the standard requires and is missing (the firm's name, address, VAT or KvK number or
//   IBAN; the customer's address, country, or VAT number for reverse charge; an electronic
//   address of the customer: VAT number or e-mail) is refused with a Dutch message naming it.
// - The invoice as PDF comes from renderPdf; without one nothing is attached, and when it fails
//   nothing is made.
namespace UblExport {

// The PDF of the booked invoice with this number; nullopt with a Dutch reason in problem.
using PdfRenderer = std::function<std::optional<QByteArray>(const QString &factNr, QString *problem)>;
// The invoice as its copy prints it on the firm's layout.
PdfRenderer printedPdf(TDm_DBFuncties &dbf, TDm_System &system);

struct Result {
    bool ok = false;
    QString error;  // Dutch, when not ok
    Ubl::Invoice invoice;
};

Result build(TDm_DBFuncties &dbf, TDm_System &system, const QString &factNr, const PdfRenderer &renderPdf = {});

// Builds the invoice and writes it to path through OutputFile; on any failure the file at path
// is left as it was.
Result write(TDm_DBFuncties &dbf, TDm_System &system, const QString &factNr, const QString &path,
             const PdfRenderer &renderPdf = {});

// "Factuur_2026001.xml": the name offered for the file, without characters a file name cannot
// hold.
QString suggestedFileName(const QString &factNr);

} // namespace UblExport
