#pragma once

#include "database/maintenance/MaintenanceProgress.h"

#include <QElapsedTimer>

class QProgressBar;

// Shows maintenance progress on a progress bar and lets the window handle its events now and
// then, so "Stop" stays usable during long work.
class WindowProgress final : public MaintenanceProgress {
public:
    explicit WindowProgress(QProgressBar *bar);

    void start(qint64 total) override;
    void advance(qint64 done) override;
    void keepResponsive() override;

private:
    QProgressBar *m_bar;
    qint64 m_divisor = 1;
    QElapsedTimer m_sinceEvents;
};
