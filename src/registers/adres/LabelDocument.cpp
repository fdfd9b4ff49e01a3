#include "registers/adres/LabelDocument.h"

#include "database/Table.h"
#include "documents/report/ReportEngine.h"

#include <algorithm>

namespace {

constexpr double mmPerUnit = 1 / LabelSheet::unitsPerMm;

} // namespace

LabelDocument::LabelDocument(const Table &table, const LabelSheet &sheet) : m_table(table), m_sheet(sheet) {}

report::PageSetup LabelDocument::pageSetup(const LabelSheet &sheet)
{
    report::PageSetup setup;
    setup.pageSize = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Portrait;
    setup.margins = QMarginsF(sheet.horizontalMargin(), sheet.verticalMargin(), sheet.horizontalMargin(),
                              sheet.verticalMargin());
    setup.jobTitle = QStringLiteral("Etiketten");
    return setup;
}

report::PageModel LabelDocument::build() const
{
    report::ReportEngine engine(pageSetup(m_sheet));
    // Labels sit at fixed places; the sheet decides when a page is full.
    engine.setAutoPageBreak(false);

    const int name = m_table.fieldIndex(QStringLiteral("Naam"));
    const int street = m_table.fieldIndex(QStringLiteral("Adres"));
    const int postcode = m_table.fieldIndex(QStringLiteral("Postcode"));
    const int place = m_table.fieldIndex(QStringLiteral("Plaats"));
    const double width = m_sheet.labelWidthMm();
    const double height = m_sheet.labelHeightMm();
    const int base = m_sheet.textBase();

    return engine.run([&](report::ReportEngine &report) {
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(LabelSheet::textPoints);
        const auto text = [&](double left, double right, double top, const QString &value) {
            report.setLineTop(top);
            report.printAt(left, report.measurer().fit(report.font(), value, std::max(0.0, right - left)));
        };
        for (int row = 0; row < m_table.recordCount(); ++row) {
            const int onSheet = row % m_sheet.labelsPerSheet();
            if (row > 0 && onSheet == 0)
                report.newPage();
            const double labelLeft = report.leftMargin() + (onSheet % m_sheet.columns()) * width;
            const double labelTop = report.topMargin() + (onSheet / m_sheet.columns()) * height;
            const double labelRight = labelLeft + width;
            const double left = labelLeft + LabelSheet::textIndent * mmPerUnit;
            const double placeLeft = left + LabelSheet::placeIndent * mmPerUnit;
            text(left, labelRight, labelTop + (base + LabelSheet::nameOffset) * mmPerUnit,
                 m_table.valueAt(row, name).toString());
            text(left, labelRight, labelTop + (base + LabelSheet::streetOffset) * mmPerUnit,
                 m_table.valueAt(row, street).toString());
            const double postcodeTop = labelTop + (base + LabelSheet::postcodeOffset) * mmPerUnit;
            text(left, placeLeft, postcodeTop, m_table.valueAt(row, postcode).toString());
            text(placeLeft, labelRight, postcodeTop, m_table.valueAt(row, place).toString());
        }
    });
}
