#include "frame/update/UpdateSchedule.h"

bool UpdateSchedule::isDue(const QDate &lastCheck, const QDate &today)
{
    return !lastCheck.isValid() || lastCheck < today.addDays(-30);
}
