#pragma once

#include <QtGlobal>

// Receives the progress of a maintenance operation. The window shows it on its progress bar
// and keeps itself responsive; the command line ignores it.
class MaintenanceProgress {
public:
    virtual ~MaintenanceProgress() = default;
    // A new piece of work of total steps begins; the bar is reset.
    virtual void start(qint64 total) { Q_UNUSED(total); }
    virtual void advance(qint64 done) { Q_UNUSED(done); }
    // Called often during long work, so a window can handle pending events.
    virtual void keepResponsive() {}
};
