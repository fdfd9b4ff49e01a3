#include "frame/data/ApplicationMinimizer.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace {

QPointer<ApplicationMinimizer> &active()
{
    static QPointer<ApplicationMinimizer> watcher;
    return watcher;
}

} // namespace

bool ApplicationMinimizer::isWatching()
{
    return !active().isNull();
}

void ApplicationMinimizer::minimizeAll(QWidget *origin)
{
    if (ApplicationMinimizer *watcher = active()) {
        if (watcher->m_busy)
            return;
        delete watcher;
    }
    active() = new ApplicationMinimizer(origin);
}

ApplicationMinimizer::ApplicationMinimizer(QWidget *origin)
    : QObject(qApp), m_origin(origin)
{
    const QScopedValueRollback busy(m_busy, true);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        m_windows << window;
        window->installEventFilter(this);
        if (!window->isMinimized())
            window->showMinimized();
    }
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            restore();
    });
}

bool ApplicationMinimizer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_busy && event->type() == QEvent::WindowStateChange) {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window && !window->isMinimized())
            restore();
    }
    return QObject::eventFilter(watched, event);
}

void ApplicationMinimizer::restore()
{
    if (m_busy)
        return;
    m_busy = true;
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        if (!window)
            continue;
        window->removeEventFilter(this);
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    if (m_origin) {
        m_origin->raise();
        m_origin->activateWindow();
    }
    if (active() == this)
        active() = nullptr;
    deleteLater();
}
