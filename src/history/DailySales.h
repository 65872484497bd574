#pragma once

#include "history/SalesReading.h"

#include <QDate>

#include <vector>

// The user's share of the sales of each local day, from the history's readings. A day's sales are what the pay
// periods grew by between the readings taken on that date: a pay-period figure below the previous one began a new
// period, whose whole figure is new; an account's first reading brings its sales of that day. Summing growth rather
// than taking the service's "today" keeps days whole whatever the service's time zone.
struct DailySales {
    struct Day {
        QDate date;
        double share = 0;
        // A pay period began with a reading of this day.
        bool newPeriod = false;
    };

    // Every day from `first` to `last`, with or without sales. `readings` are ordered by account (their accountId),
    // then time, each account's led by its last reading before `first` (as SalesHistory::readings gives them).
    static std::vector<Day> fromReadings(const std::vector<SalesReading>& readings, const QDate& first,
                                         const QDate& last);
};
