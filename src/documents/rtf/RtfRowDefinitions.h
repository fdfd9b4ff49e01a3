#pragma once

#include "documents/rtf/RtfContent.h"
#include "documents/rtf/RtfContentBuilder.h"
#include "documents/rtf/RtfKeyword.h"

#include <array>

// The row definitions of tables (\trowd ... \cellx), one per nesting level: a nested
// row's definition does not replace that of the row around it.
class RtfRowDefinitions
{
public:
    // Starts the definition of a row at a nesting level (\trowd).
    void start(int level);
    // Takes a row or cell property; false when the keyword is none. color is the colour
    // table's entry for param.
    bool controlWord(RtfKeyword keyword, int param, const QColor &color);
    const RtfRowDef &row(int level) const;

private:
    RtfRowDef &current();
    void addCell(int right);

    std::array<RtfRowDef, RtfContentBuilder::MaxNesting + 1> m_rows;
    int m_level = 1;
    RtfCellDef m_cell;        // properties collect until their \cellx
    int m_cellSide = -1;  // the side of the cell the last border word named, -1 for none
};
