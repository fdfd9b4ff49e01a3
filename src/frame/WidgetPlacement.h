#pragma once

#include "frame/WindowPlacement.h"

#include <QSize>

#include <optional>

class QWidget;

// Moves a top-level window to a stored placement and reads its placement back.
class WidgetPlacement {
public:
    static WindowPlacement capture(const QWidget &window);

    // Without a usable placement the window gets defaultSize, centred on the primary screen,
    // and is maximised when maximizedByDefault. Maximising takes effect when it is shown.
    static void apply(QWidget &window, const std::optional<WindowPlacement> &placement,
                      const QSize &defaultSize, bool maximizedByDefault = false);
};
