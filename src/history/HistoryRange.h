#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The stretches of days the history window offers, and the first day each covers. Every range ends today.
class HistoryRange {
public:
    enum class Range { Last7Days, Last30Days, Last90Days, CurrentPayPeriod };

    // The range's first day. The current pay period begins on the day of `periodStart` (a local time), never after
    // today; without a known start it is today alone.
    static QDate firstDay(Range range, const QDate& today, const std::optional<QDateTime>& periodStart);
};
