#include "registers/artik/ListPrint.h"

#include "documents/layout/PrintOperations.h"
#include "documents/report/ReportEngine.h"
#include "documents/report/TextFlow.h"

#include <algorithm>

namespace ListPrint {

namespace {

constexpr int innerMargin = 5;
constexpr double minimumHeight = 1;
constexpr int singleColumnLimit = 50;
constexpr int headingShade = 10;

void setPairColumns(report::ReportEngine &report, const ColumnPairs &list, int pairs, report::BoxLines lines, int shade)
{
    report.clearTabs();
    const double width = report.printableWidth();
    for (int pair = 0; pair < pairs; ++pair) {
        for (const Column &column : list.columns)
            report.addTab(width * column.fraction, column.align, innerMargin, lines, shade);
    }
}

} // namespace

void setColumns(report::ReportEngine &report, const std::vector<Column> &columns)
{
    report.clearTabs();
    const double width = report.printableWidth();
    double left = report.leftMargin() + width * firstColumnOffset;
    for (const Column &column : columns) {
        report.addTabAt(left, width * column.fraction, column.align, innerMargin);
        left += width * column.fraction;
    }
}

void setBodyFont(report::ReportEngine &report, double points)
{
    report.setFontName(QStringLiteral("Times New Roman"));
    report.setFontSize(points);
    report.setBold(false);
    report.setUnderline(false);
}

void setFooter(report::ReportEngine &engine, const layout::PrintOperations &operations)
{
    engine.setPageFooter([&operations](report::ReportEngine &report) { operations.FooterTekst(report); },
                         minimumHeight + 5);
}

void printRow(report::ReportEngine &report, const QStringList &cells, report::TextFlow &description)
{
    const double top = report.lineTop();
    report.println(QLatin1Char('\t') + cells.join(QLatin1Char('\t')));
    const double rowBottom = report.lineTop();
    report.setLineTop(top);
    report.printText(description);
    report.setLineTop(std::max(rowBottom, report.lineTop()));
}

int pairRowCount(int records) { return records > singleColumnLimit ? (records + 1) / 2 : records; }

report::PageModel printColumnPairs(report::ReportEngine &engine, const ColumnPairs &list,
                                   const layout::PrintOperations &operations)
{
    const int pairs = list.count > singleColumnLimit ? 2 : 1;
    const int rows = pairRowCount(list.count);
    engine.setPageHeader(
        [&](report::ReportEngine &report) {
            layout::PrintOperations::HeaderTekst(report, list.title);
            report.setFontName(QStringLiteral("Arial"));
            report.setFontSize(list.headerPoints);
            report.setBold(true);
            setPairColumns(report, list, pairs, report::allBoxLines, headingShade);
            QString line;
            for (int pair = 0; pair < pairs; ++pair)
                line += QLatin1Char('\t') + list.headings[0] + QLatin1Char('\t') + list.headings[1];
            report.println(line);
            report.setBold(false);
        },
        minimumHeight);
    setFooter(engine, operations);

    auto cell = [&](int record) -> QString {
        if (record >= list.count)
            return QStringLiteral("\t\t");
        return QLatin1Char('\t') + list.text(record, 0) + QLatin1Char('\t') + list.text(record, 1);
    };
    return engine.run([&](report::ReportEngine &report) {
        report.setFontName(QStringLiteral("Arial"));
        report.setFontSize(list.rowPoints);
        setPairColumns(report, list, pairs, {}, 0);
        for (int row = 0; row < rows; ++row)
            report.println(pairs == 2 ? cell(row) + cell(row + rows) : cell(row));
    });
}

} // namespace ListPrint
