#pragma once

#include <QDate>
#include <QDateTime>

// The service's calendar. Its day is the day of its own clock, Pacific time, whatever the user's own zone: "today's
// sales" on an account page and in the reporting API are that day's. Its pay periods end at midnight at the start of
// Wednesday, Pacific time, every other week or, for some accounts, every week. An account page does not say which,
// so a figure read there is taken as valid for the shorter.
class ServiceCalendar final {
public:
    ServiceCalendar() = delete;

    // The service's day at the moment `now`.
    static QDate Today(const QDateTime& now);
    // The hour of the service's day at `now`, 0 to 23.
    static int Hour(const QDateTime& now);

    // The first day of the pay period that holds `today`. `periodStart` is a day on which one of the account's
    // fortnightly periods began (any day of that week will do); without one, a fixed Wednesday stands in.
    static QDate PayPeriodStart(const QDate& today, bool weekly, const QDate& periodStart);
    // The first end of a weekly pay period after the moment `time`.
    static QDateTime PayPeriodEnd(const QDateTime& time);

    // Whether today's figure read at `readAt` is still today's at `now`; a figure read at an unknown moment is taken
    // as it stands.
    static bool TodaysFigureHolds(const QDateTime& readAt, const QDateTime& now);
    // Whether the pay-period figure read at `readAt` is still the current period's at `now`; a figure read at an
    // unknown moment is taken as it stands.
    static bool PeriodFigureHolds(const QDateTime& readAt, const QDateTime& now);
};
