#include "monitor/ServiceCalendar.h"

#include <QTimeZone>

namespace {

QTimeZone ServiceZone()
{
    static const QTimeZone zone = [] {
        const QTimeZone pacific("America/Los_Angeles");
        // Without the system's zone data: standard time all year round, an hour off in summer at worst.
        return pacific.isValid() ? pacific : QTimeZone(-8 * 3600);
    }();
    return zone;
}

} // namespace

QDate ServiceDay(const QDateTime& time)
{
    return time.toTimeZone(ServiceZone()).date();
}

QDateTime PayPeriodEnd(const QDateTime& time)
{
    const QDate day = ServiceDay(time);
    // Days until the next Wednesday after `day`: 1 to 7, so that a reading on a Wednesday belongs to the period
    // that began at its midnight.
    const int untilWednesday = (Qt::Wednesday - day.dayOfWeek() + 6) % 7 + 1;
    return day.addDays(untilWednesday).startOfDay(ServiceZone());
}

bool TodaysFigureHolds(const QDateTime& readAt, const QDateTime& now)
{
    return !readAt.isValid() || ServiceDay(readAt) == ServiceDay(now);
}

bool PeriodFigureHolds(const QDateTime& readAt, const QDateTime& now)
{
    return !readAt.isValid() || now < PayPeriodEnd(readAt);
}
