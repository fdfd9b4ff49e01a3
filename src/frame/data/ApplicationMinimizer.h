#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Minimising one window minimises the whole program. When the program comes back (any of its
// windows is restored, or it becomes the active application), every window is restored, the
// window that was minimised is brought to the front, and the watch ends.
class ApplicationMinimizer final : public QObject {
    Q_OBJECT

public:
    static void minimizeAll(QWidget *origin);
    static bool isWatching();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ApplicationMinimizer(QWidget *origin);
    void restore();

    QPointer<QWidget> m_origin;
    QList<QPointer<QWidget>> m_windows;
    bool m_busy = false;
};
