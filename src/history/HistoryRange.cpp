#include "history/HistoryRange.h"

#include <QDateTime>

#include <algorithm>

QDate HistoryRange::firstDay(Range range, const QDate& today, const std::optional<QDateTime>& periodStart)
{
    switch (range) {
    case Range::Last7Days:
        return today.addDays(-6);
    case Range::Last30Days:
        return today.addDays(-29);
    case Range::Last90Days:
        return today.addDays(-89);
    case Range::CurrentPayPeriod:
        break;
    }
    // A start after today (a clock set back) would make an empty range.
    return periodStart ? std::min(today, periodStart->toLocalTime().date()) : today;
}
