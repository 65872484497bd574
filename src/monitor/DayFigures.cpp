/*
 * Applies each account's percentage to its last read figures, keeps a figure only while
 * ServiceCalendar says it still holds, and rounds it to cents; DayTotal adds up the rows' today
 * figures.
 */
#include "monitor/DayFigures.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "monitor/ServiceCalendar.h"

#include <cmath>

namespace {

double Cents(double amount)
{
    return std::round(amount * 100);
}

} // namespace

std::vector<DayFigures::Row> DayFigures::Rows(const CBAccounts& accounts, const QDateTime& now)
{
    std::vector<Row> rows;
    for (int position = 1; position <= accounts.Count(); ++position) {
        std::shared_ptr<CBAccount> account = accounts.Items(position);
        if (!account) {
            continue;
        }
        Row row{account, std::nullopt, std::nullopt};
        // A percentage of 0 gives figures of 0, not absent ones.
        const double share = account->AccountPercentage() / 100.0;
        if (ServiceCalendar::TodaysFigureHolds(account->LastReadTime(), now)) {
            // For example, sales of 123.456 at 50% give 61.728, which is 6173 cents, so 61.73.
            row.today = Cents(account->LastDaySales() * share) / 100;
        }
        if (ServiceCalendar::PeriodFigureHolds(account->LastReadTime(), now)) {
            row.period = Cents(account->LastPeriodSales() * share) / 100;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

double DayFigures::DayTotal(const std::vector<Row>& rows)
{
    // Summed in whole cents, as the strip does, so that the two always agree.
    double cents = 0;
    for (const Row& row : rows) {
        // A row without a today figure adds nothing.
        cents += Cents(row.today.value_or(0));
    }
    return cents / 100;
}
