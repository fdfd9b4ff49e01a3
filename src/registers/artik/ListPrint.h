#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/TextAlign.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace layout {
class PrintOperations;
}
namespace report {
class ReportEngine;
class TextFlow;
}

// What the register lists (articles, groups, norms, numbers) print alike.
namespace ListPrint {

// A column as a fraction of the printable width.
struct Column {
    double fraction;
    report::TextAlign align;
};

// The first column of a line starts this fraction of the printable width right of the margin.
constexpr double firstColumnOffset = 0.01;

// Tabs for columns side by side, the first firstColumnOffset right of the margin.
void setColumns(report::ReportEngine &report, const std::vector<Column> &columns);
// Times New Roman at points, neither bold nor underlined.
void setBodyFont(report::ReportEngine &report, double points);
// Print date, firm and page number at the foot of every page; operations must outlive the run.
void setFooter(report::ReportEngine &engine, const layout::PrintOperations &operations);
// One row: the cells in the columns set, with the description flowed into the empty cell
// beside them; the next line starts below the higher of the two.
void printRow(report::ReportEngine &report, const QStringList &cells, report::TextFlow &description);

// Short records of two texts each: one pair of columns, or two pairs side by side when there
// are more than 50 records, record i beside record i + h.
struct ColumnPairs {
    QString title;
    std::array<Column, 2> columns;
    std::array<QString, 2> headings;
    double headerPoints = 0;
    double rowPoints = 0;
    int count = 0;
    std::function<QString(int record, int column)> text;
};

// Rows for n records: n up to 50, else (n + 1) div 2.
int pairRowCount(int records);
// Runs the engine, whose setup is done, over the list; the headings come on every page.
report::PageModel printColumnPairs(report::ReportEngine &engine, const ColumnPairs &list,
                                   const layout::PrintOperations &operations);

} // namespace ListPrint
