#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"
#include "estimating/print/EstimatePrintOptions.h"
#include "estimating/print/EstimateSheet.h"
#include "invoicing/InvoiceBooking.h"

#include <QString>

#include <optional>

class TDm_Begroten;

// One print of the estimate print window for the module's current project: prices the project
// (EstimateSheet), lays out the chosen document, and afterwards stores the contract sum on the
// project or books the invoice. Every build starts from the same priced sheet, so a preview and
// the print that follows give the same figures.
//
//     EstimatePrint print(module, options);
//     std::optional<report::PageModel> pages = print.build();   // nullopt: nothing to print (told)
//     ... print or save pages ...
//     print.storeContractSum();                                   // after a print, not a preview
//     if (options.isInvoice()) print.bookInvoice();               // after the user said Yes
class EstimatePrint {
public:
    EstimatePrint(TDm_Begroten &module, const EstimatePrintOptions &options);

    const EstimatePrintOptions &options() const { return m_options; }
    const EstimateSheet &sheet() const { return m_sheet; }

    // "yyyymmddhh Offerte 2026-01 Naam".
    QString jobTitle() const;
    // Lays the document out on paper with these unprintable bands; nullopt after telling the user
    // when it cannot be printed (a missing layout file).
    std::optional<report::PageModel> build(const QMarginsF &unprintable = {}, int copies = 1);

    // The value of the window's contract-sum edit: the desired sum when adjusting, else the
    // contract total (with VAT when the sum is shown with VAT).
    double contractSumShown() const;
    // VcAanpassing, VcAanneemSom and VcAfrondIncl on the project; false after telling the user.
    bool storeContractSum();

    // The invoice's booking as the last build printed it.
    InvoiceBooking::Booking invoiceBooking() const;
    // Why the invoice cannot be booked (Dutch), empty when it can.
    QString checkInvoice() const;
    // Books the invoice with the contract sum in one transaction; false after telling the user.
    bool bookInvoice();

    static QString bookQuestion() { return QStringLiteral("Factuur akkoord en regels wegboeken?"); }

private:
    std::optional<report::PageModel> buildQuote(const report::PageSetup &base);

    TDm_Begroten &m_module;
    EstimatePrintOptions m_options;
    EstimateSheet m_sheet;
    double m_printedLines = 0;
    bool m_built = false;
};
