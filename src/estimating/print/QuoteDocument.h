#pragma once

#include "estimating/print/EstimatePrintOptions.h"
#include "estimating/print/EstimateSheet.h"
#include "documents/report/RichTextBuffer.h"

#include <QString>
#include <QStringList>

#include <unordered_map>

namespace layout {
class DocumentLayout;
}
namespace report {
class ReportEngine;
}

// The quote, the short quote, the price list and the invoice of a project on the firm's
// stationery: group and location headers, the lines with their amounts on the description's
// last line, subtotals, the totals block with the VAT rows, the payment lines of an invoice and
// the closing text. The layout's page header and footer carry the transport amount.
class QuoteDocument {
public:
    // What the totals block reads from the settings and the customer.
    struct Settings {
        QString countryCode;       // the customer's Landcode, for the VAT word
        QString customerName;
        QString customerVatNumber;
        bool kredietbep = false;   // credit restriction on invoices
        double credBeperking = 0;  // percent
        double gPercentage = 0;
        QString gRek;
        QString bankRek;
        int decimals = 2;          // quantities
    };

    QuoteDocument(const EstimateSheet &sheet, const EstimatePrintOptions &options, const Settings &settings,
                  layout::DocumentLayout &layout, report::RichTextBuffer closingText);

    // The body; run by the engine once per layout pass.
    void print(report::ReportEngine &report);

    // The running total at the end of the last pass: the estimate total plus all VAT.
    double runningTotal() const { return m_runningTotal; }
    // The sum of the line totals printed by the last pass.
    double printedLineTotal() const { return m_printedLines; }

private:
    void setLineStops(report::ReportEngine &report);
    void groupHeader(report::ReportEngine &report, const QString &name, bool location);
    void printLine(report::ReportEngine &report, const EstimateSheet::Line &line);
    void groupSubtotal(report::ReportEngine &report, const EstimateSheet::Group &group);
    void locationSubtotal(report::ReportEngine &report, const EstimateSheet::Location &location);
    void totalsBlock(report::ReportEngine &report);
    void paymentLines(report::ReportEngine &report);
    void subtotalLine(report::ReportEngine &report, const QString &label, double amount);
    void applyBodyBold(report::ReportEngine &report) const;

    bool full() const { return m_form == QuoteForm::Full; }
    bool withQuantities() const { return full() && m_options.amount(AmountItem::Aantallen); }
    QString descriptionTabs() const { return withQuantities() ? QStringLiteral("\t\t\t") : QStringLiteral("\t"); }
    QString amountTabs() const { return withQuantities() ? QStringLiteral("\t\t\t\t\t") : QStringLiteral("\t\t\t"); }
    QString vatLabel(const QString &pattern) const;
    const QStringList &descriptionLines(const report::ReportEngine &report, const EstimateSheet::Line &line);

    const EstimateSheet &m_sheet;
    const EstimatePrintOptions &m_options;
    Settings m_settings;
    layout::DocumentLayout &m_layout;
    report::RichTextBuffer m_closingText;
    QuoteForm m_form;
    double m_d = 0, m_u = 0, m_textLeft = 0, m_textRight = 0;  // fractions of the printable width
    QString m_groupName;  // the header repeated on a new page
    // The descriptions broken into lines, kept for the next layout pass.
    std::unordered_map<qint64, QStringList> m_wrapped;
    double m_runningTotal = 0;
    double m_printedLines = 0;
};
