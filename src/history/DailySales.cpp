/*
 * Places each reading in the local day its time falls in, from `first` through `last`. It then
 * adds that account's sales growth, scaled by its share percent, to that day.
 */
#include "history/DailySales.h"

#include <algorithm>

std::vector<DailySales::Day> DailySales::fromReadings(const std::vector<SalesReading>& readings, const QDate& first,
                                                      const QDate& last)
{
    std::vector<Day> days;
    if (!first.isValid() || !last.isValid() || last < first) {
        return days;
    }
    // Where each local day starts, and where the last one ends: one time-zone look-up per day, not per reading.
    std::vector<qint64> starts;
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        days.push_back(Day{date});
        starts.push_back(QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch());
    }
    // This is the closing boundary of the last day. A reading before `first` gets index -1 and one
    // after `last` gets days.size(), so both are skipped but still become `previous`.
    starts.push_back(QDateTime(last.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
    const SalesReading* previous = nullptr;
    for (const SalesReading& reading : readings) {
        const bool sameAccount = previous != nullptr && reading.accountId == previous->accountId;
        const auto after = std::upper_bound(starts.cbegin(), starts.cend(), reading.readAt.toMSecsSinceEpoch());
        const qint64 index = after - starts.cbegin() - 1;
        if (index >= 0 && index < static_cast<qint64>(days.size())) {
            double growth = reading.daySales;
            if (sameAccount) {
                // Within one account, growth is the rise of the period figure: 100 then 120 adds
                // 20, which is 10 at sharePercent 50. A new period counts its whole figure.
                growth = reading.newPeriod ? reading.periodSales
                                           : std::max(0.0, reading.periodSales - previous->periodSales);
            }
            Day& day = days[static_cast<size_t>(index)];
            day.share += growth * reading.sharePercent / 100;
            day.newPeriod = day.newPeriod || reading.newPeriod;
        }
        previous = &reading;
    }
    return days;
}
