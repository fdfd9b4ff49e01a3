#pragma once

#include <QDate>

// When the automatic update check at start-up is due.
class UpdateSchedule {
public:
    // The last-check date before any check has been made.
    static QDate firstLastCheck() { return QDate(2018, 11, 28); }

    // Due when the last check lies more than 30 days before today, or is unknown.
    static bool isDue(const QDate &lastCheck, const QDate &today);
};
