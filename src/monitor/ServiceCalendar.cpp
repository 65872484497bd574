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

// The Wednesday on or before `day`: periods begin on Wednesdays.
QDate WednesdayOnOrBefore(const QDate& day)
{
    return day.addDays(-((day.dayOfWeek() - Qt::Wednesday + 7) % 7));
}

// A Wednesday that began a fortnightly period, for an account that names none.
const QDate kReferenceStart(2026, 1, 7);

} // namespace

QDate ServiceCalendar::Today(const QDateTime& now)
{
    return now.toTimeZone(ServiceZone()).date();
}

int ServiceCalendar::Hour(const QDateTime& now)
{
    return now.toTimeZone(ServiceZone()).time().hour();
}

QDate ServiceCalendar::PayPeriodStart(const QDate& today, bool weekly, const QDate& periodStart)
{
    const QDate thisWeek = WednesdayOnOrBefore(today);
    if (weekly) {
        return thisWeek;
    }
    const QDate anchor = WednesdayOnOrBefore(periodStart.isValid() ? periodStart : kReferenceStart);
    const qint64 weeks = anchor.daysTo(thisWeek) / 7;
    // An odd number of weeks from a period's start: this week is the period's second.
    return weeks % 2 == 0 ? thisWeek : thisWeek.addDays(-7);
}

QDateTime ServiceCalendar::PayPeriodEnd(const QDateTime& time)
{
    const QDate day = Today(time);
    // Days until the next Wednesday after `day`: 1 to 7, so that a reading on a Wednesday belongs to the period
    // that began at its midnight.
    const int untilWednesday = (Qt::Wednesday - day.dayOfWeek() + 6) % 7 + 1;
    return day.addDays(untilWednesday).startOfDay(ServiceZone());
}

bool ServiceCalendar::TodaysFigureHolds(const QDateTime& readAt, const QDateTime& now)
{
    return !readAt.isValid() || Today(readAt) == Today(now);
}

bool ServiceCalendar::PeriodFigureHolds(const QDateTime& readAt, const QDateTime& now)
{
    return !readAt.isValid() || now < PayPeriodEnd(readAt);
}
