#pragma once

#include "history/SalesReading.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <vector>

// The best day the history knows: the highest sum, over the accounts, of the user's share of each account's last
// "today" figure read on a day. Whose day it is (the service's, the user's) the caller says through `dayOf`.
struct BestDay {
    // The best day before `before`; 0 when the history holds none.
    static double Before(const std::vector<SalesReading>& readings, const QDate& before,
                         const std::function<QDate(const QDateTime&)>& dayOf);
};
