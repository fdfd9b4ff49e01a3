#pragma once

#include <QRect>

// A window's placement as kept in the user settings file: its restored geometry and whether
// it was maximised.
struct WindowPlacement {
    QRect normalGeometry;
    bool maximized = false;

    bool isValid() const { return normalGeometry.width() > 0 && normalGeometry.height() > 0; }
};
