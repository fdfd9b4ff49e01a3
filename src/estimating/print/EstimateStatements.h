#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"
#include "estimating/print/EstimatePrintOptions.h"
#include "estimating/print/EstimateSheet.h"

#include <QList>
#include <QMarginsF>
#include <QStringList>

class TDm_Begroten;
namespace report {
class ReportEngine;
}

// The measurement statement ("Opmeetstaat": every line with measurement rows, its rows and
// total) and the material detail statement ("Detailstaat": every line with material details,
// its details and total) of a project.
class EstimateStatements {
public:
    // One line of a statement: its description, its rows as printed cells and the total.
    struct Entry {
        qint64 werkId = 0;
        QString description;
        QList<QStringList> rows;  // measurement: 7 cells; detail: 6 cells
        double total = 0;
    };

    EstimateStatements(TDm_Begroten &module, const EstimateSheet &sheet, const EstimatePrintOptions &options);

    // The document on the paper, unprintable bands and copies of base.
    report::PageModel build(const report::PageSetup &base);
    // The lines of the statement in print order (lines of the project under no group last).
    const QList<Entry> &entries() const { return m_entries; }
    bool measurements() const { return m_options.document == EstimateDocument::Opmeetstaat; }

private:
    void load();
    void pageHeader(report::ReportEngine &report);
    void entryHeader(report::ReportEngine &report, const Entry &entry);
    void columnStops(report::ReportEngine &report) const;
    void document(report::ReportEngine &report);

    TDm_Begroten &m_module;
    const EstimateSheet &m_sheet;
    const EstimatePrintOptions &m_options;
    QList<Entry> m_entries;
    QString m_title;
    QString m_firmName;
    const Entry *m_current = nullptr;
};
