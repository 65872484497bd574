#include "model/AlertSettings.h"

bool AlertSettings::quietAt(const QTime& time) const
{
    if (!quietHours || quietFrom == quietTo) {
        return false;
    }
    if (quietFrom < quietTo) {
        return time >= quietFrom && time < quietTo;
    }
    // Across midnight: from the start to the end of the day, and from midnight to the end.
    return time >= quietFrom || time < quietTo;
}
