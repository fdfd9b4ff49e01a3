#pragma once

class TDm_DBFuncties;

// The clipboard of projects, groups and lines: temporary copies of the estimate's tables ("~"
// files) in the data directory, which outlive the window and the program.
namespace EstimateClipboard {

// Whether the temporary copy of the table tableId lies in the data directory, whatever the case
// of its file name (another installation may have written "~Projct.DB").
bool present(const TDm_DBFuncties &dbf, int tableId);

} // namespace EstimateClipboard
