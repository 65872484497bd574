#pragma once

#include <QDate>
#include <QDateTime>

// The service's calendar. Its day is the day of its own clock, Pacific time: "today's sales" on an account page are
// that day's. Its pay periods end weekly at midnight at the start of Wednesday, Pacific time (an account paid every
// other week has a period of two such weeks; the page does not say which, so a figure is taken as valid for the
// shorter).

// The service's day at the moment `time`.
QDate ServiceDay(const QDateTime& time);

// The first end of a pay period after the moment `time`.
QDateTime PayPeriodEnd(const QDateTime& time);

// Whether today's figure read at `readAt` is still today's at `now`; a figure read at an unknown moment is taken as
// it stands.
bool TodaysFigureHolds(const QDateTime& readAt, const QDateTime& now);

// Whether the pay-period figure read at `readAt` is still the current period's at `now`; a figure read at an
// unknown moment is taken as it stands.
bool PeriodFigureHolds(const QDateTime& readAt, const QDateTime& now);
