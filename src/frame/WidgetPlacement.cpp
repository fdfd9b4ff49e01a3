#include "frame/WidgetPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

WindowPlacement WidgetPlacement::capture(const QWidget &window)
{
    WindowPlacement placement;
    placement.normalGeometry = window.isMaximized() || window.isMinimized() ? window.normalGeometry()
                                                                           : window.geometry();
    placement.maximized = window.isMaximized();
    return placement;
}

void WidgetPlacement::apply(QWidget &window, const std::optional<WindowPlacement> &placement,
                            const QSize &defaultSize, bool maximizedByDefault)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect available = primary ? primary->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect desktop = primary ? primary->virtualGeometry() : available;
    // A placement on a screen that is no longer there would hide the window.
    const bool usable = placement && placement->isValid() && desktop.intersects(placement->normalGeometry);
    bool maximized = maximizedByDefault;
    if (usable) {
        window.setGeometry(placement->normalGeometry);
        maximized = placement->maximized;
    } else {
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                               defaultSize.boundedTo(available.size()), available));
    }
    if (maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
