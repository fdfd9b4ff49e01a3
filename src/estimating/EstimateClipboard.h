#pragma once

#include <QList>
#include <QString>

class TDm_DBFuncties;

// The clipboard of projects, groups and lines: temporary copies of the estimate's tables ("~"
// files) in the data directory, which outlive the window and the program.
namespace EstimateClipboard {

// Whether the temporary copy of the table tableId lies in the data directory, whatever the case
// of its file name (another installation may have written "~Projct.DB").
bool present(const TDm_DBFuncties &dbf, int tableId);

// The tables a project, group or line copy may fill: wage rates, projects, locations, location
// groups, project groups, work lines, material details and measurement rows.
QList<int> estimateTables();
// The tables a line copy fills and a line paste consumes.
QList<int> lineTables();

// The path of the temporary copy of tableId as it lies in the data directory (any case), or
// the path it gets when it is made.
QString path(const TDm_DBFuncties &dbf, int tableId);

// Removes the temporary copies of the tables with their journals, and nothing else of the data
// directory. False (with a Dutch problem) when a file stays.
bool remove(const TDm_DBFuncties &dbf, const QList<int> &tableIds, QString *problem = nullptr);

} // namespace EstimateClipboard
