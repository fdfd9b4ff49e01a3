#pragma once

#include <QTextFormat>

namespace report {

// Properties of text formats that QTextDocument has no field for, set by the RTF reader and
// used by the rich-text layout and the RTF writer. Lengths are in document pixels (1/96 inch),
// as the lengths of Qt's own formats.
namespace TextProperty {

enum : int {
    // Block: the list marker as the word processor numbered it ("3.", "Artikel 3", a bullet).
    ListMarker = QTextFormat::UserProperty + 0x100,
    // Block: the character format of the marker (a QTextCharFormat held as QTextFormat).
    ListMarkerFormat,
    // Block: left and first-line indent of a list paragraph as the file gives them; QTextList
    // indents of its own are left out where these are set.
    ListLeftIndent,
    ListFirstIndent,
    // Block: borders of the paragraph (pen widths) and their distance to the text.
    BorderTop,
    BorderBottom,
    BorderLeft,
    BorderRight,
    BorderSpacing,
    BorderColour,
    // Table cell: the height of its row; negative for an exact height, positive for a minimum.
    RowHeight,
    // Table cell: the cell has borders of its own (the TableCell…Border properties), so the
    // table's border does not draw a grid around it.
    CellBorders,
    // Block: the paragraph has its list level (0-based) and list identity from the file.
    ListLevel,
    ListId,
    // Block: positions of the tab stops whose tab is filled with dots (a QVariantList of qreal).
    TabLeaders,
    // Root frame: the page header and footer of the file, each as an RTF document (QByteArray).
    PageHeader,
    PageFooter,
};

} // namespace TextProperty

} // namespace report
