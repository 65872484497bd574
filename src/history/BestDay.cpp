/*
 * Sums, for each day before `before`, the share of each account's last reading of that day, and
 * returns the largest of these sums. The caller's `dayOf` decides which day a reading falls on.
 */
#include "history/BestDay.h"

#include <QHash>
#include <QPair>

#include <algorithm>

double BestDay::Before(const std::vector<SalesReading>& readings, const QDate& before,
                       const std::function<QDate(const QDateTime&)>& dayOf)
{
    // Each account's last figure of each day: a later reading of the same day replaces an earlier one.
    QHash<QPair<qint64, qint64>, double> lastOfDay;
    for (const SalesReading& reading : readings) {
        const QDate day = dayOf(reading.readAt);
        if (!day.isValid() || day >= before) {
            continue;
        }
        // For example, daySales 200 at sharePercent 25 stores 50. Insert overwrites the key, so
        // the reading that comes later in `readings` wins.
        lastOfDay.insert({reading.accountId, day.toJulianDay()}, reading.daySales * reading.sharePercent / 100);
    }
    QHash<qint64, double> dayTotals;
    for (auto entry = lastOfDay.cbegin(); entry != lastOfDay.cend(); ++entry) {
        dayTotals[entry.key().second] += entry.value();
    }
    // Starting at 0 makes an empty history give 0.
    double best = 0;
    for (const double total : std::as_const(dayTotals)) {
        best = std::max(best, total);
    }
    return best;
}
