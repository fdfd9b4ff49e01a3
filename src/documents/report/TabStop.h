#pragma once

#include "documents/report/TextAlign.h"

#include <QFlags>

namespace report {

enum class BoxLine { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
Q_DECLARE_FLAGS(BoxLines, BoxLine)
Q_DECLARE_OPERATORS_FOR_FLAGS(BoxLines)

inline constexpr BoxLines allBoxLines = BoxLines(BoxLine::Left) | BoxLine::Top | BoxLine::Right
    | BoxLine::Bottom;

// One column of a printed line. Positions in millimetres from the paper's left edge.
struct TabStop {
    double left = 0;
    double width = 0;
    TextAlign align = TextAlign::Left;
    int innerMargin = 0; // hundredths of an inch, kept free inside both sides
    BoxLines boxLines;
    int shade = 0; // grey, percent

    double right() const { return left + width; }
    double innerMarginMm() const { return innerMargin * 0.254; }

    bool operator==(const TabStop &) const = default;
};

} // namespace report
