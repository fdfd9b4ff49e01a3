#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"
#include "estimating/print/EstimatePrintOptions.h"
#include "estimating/print/EstimateSheet.h"

#include <QMarginsF>

#include <optional>

class TDm_Begroten;
namespace report {
class ReportEngine;
}

// The estimate worksheet (landscape: every line with norm, unit prices, hours and the category
// amounts, subtotals, the estimate total and the VAT or surcharge breakdown) and the work sheet
// (portrait: hours raised or lowered by a percentage, blank columns for the crew).
class EstimateWorksheet {
public:
    EstimateWorksheet(TDm_Begroten &module, const EstimateSheet &sheet, const EstimatePrintOptions &options);

    // The document on the paper, unprintable bands and copies of base.
    report::PageModel build(const report::PageSetup &base);

    // Hours as the work sheet prints them: raised or lowered by the percentage.
    static double workHours(double hours, int percent) { return hours * (100 + percent) / 100; }

private:
    void document(report::ReportEngine &report);
    void pageHeader(report::ReportEngine &report);
    void reportHeader(report::ReportEngine &report);
    void locationHeader(report::ReportEngine &report, bool repeated);
    void groupHeader(report::ReportEngine &report, bool repeated);
    void lineFont(report::ReportEngine &report) const;
    void columnStops(report::ReportEngine &report) const;
    void headings(report::ReportEngine &report);
    void printLine(report::ReportEngine &report, const EstimateSheet::Line &line);
    void subtotalStops(report::ReportEngine &report) const;
    void subtotal(report::ReportEngine &report, const QString &label, const RegelTotalen &totals);
    void totals(report::ReportEngine &report);
    void surchargeBreakdown(report::ReportEngine &report);
    QString vatLabel(const QString &pattern) const;
    bool work() const { return m_options.werkbegroting; }

    TDm_Begroten &m_module;
    const EstimateSheet &m_sheet;
    const EstimatePrintOptions &m_options;
    QString m_customerName, m_customerAddress, m_customerPlace, m_phone, m_mobile, m_fax, m_countryCode;
    QString m_projectNumber, m_projectDescription, m_firmName;
    // Run state, reset at every pass.
    const EstimateSheet::Location *m_location = nullptr;
    const EstimateSheet::Group *m_group = nullptr;
    bool m_headingsPending = false;
};
