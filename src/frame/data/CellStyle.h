#pragma once

#include <QColor>

// Colours of one grid cell, set by a window's cell-colour handler; invalid colours keep the
// grid's own.
struct CellStyle {
    QColor background;
    QColor foreground;
    bool bold = false;
};
