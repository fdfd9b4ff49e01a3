#pragma once

#include <QString>

// How address labels lie on an A4 sheet: rows and columns, and the margins top/bottom and
// left/right in whole millimetres. Heights and text positions inside a label are in screen
// units of 96 per inch (3.78 per millimetre), counted from the label's top.
class LabelSheet {
public:
    static constexpr int minRows = 6;
    static constexpr int maxRows = 9;
    static constexpr int minColumns = 1;
    static constexpr int maxColumns = 3;
    static constexpr double sheetWidth = 210;
    static constexpr double sheetHeight = 297;
    static constexpr double unitsPerMm = 3.78;
    // Text positions: name, street, and postcode with the place this far to its right.
    static constexpr int nameOffset = -29;
    static constexpr int streetOffset = -5;
    static constexpr int postcodeOffset = 19;
    static constexpr int placeIndent = 60;
    static constexpr int textIndent = 19;  // from the label's left edge
    static constexpr int textPoints = 10;

    LabelSheet(int rows = minRows, int columns = minColumns, int verticalMargin = 0, int horizontalMargin = 0);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int verticalMargin() const { return m_verticalMargin; }
    int horizontalMargin() const { return m_horizontalMargin; }

    // trunc((297 - 2 x top/bottom margin) x 3.78 / rows)
    int labelHeight() const;
    static int labelHeight(int rows, int verticalMargin);
    // A third of the label height, whole units; the text lines are placed around it.
    int textBase() const { return labelHeight() / 3; }
    double labelHeightMm() const { return labelHeight() / unitsPerMm; }
    double labelWidthMm() const;
    int labelsPerSheet() const { return m_rows * m_columns; }

    // The largest top/bottom margin at which the name still starts inside its label.
    static int maxVerticalMargin(int rows);
    // The largest left/right margin that leaves the labels a width.
    static int maxHorizontalMargin();

    // Empty when the sheet can be printed; otherwise why not, in Dutch.
    QString problem() const;

private:
    int m_rows;
    int m_columns;
    int m_verticalMargin;
    int m_horizontalMargin;
};
