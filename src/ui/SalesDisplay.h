#pragma once

#include "monitor/AccountStatus.h"

#include <functional>
#include <memory>

class CBAccount;
class CBAccounts;
class SalesList;
class TotalsStrip;

// Fills the sales list and the totals strip. Every amount is the user's share of the account's figure; the hourly
// figures read "Refresh Required..." until the service has told its hour. The window runs the steps in its own
// order, since the notification area's step lies between the totals and the hourly caption.
class SalesDisplay {
public:
    SalesDisplay(SalesList& list, TotalsStrip& totals) : m_list(list), m_totals(totals) {}

    // One row per account with its stored figures; each row carries its account's position.
    void Populate(const CBAccounts& accounts);
    // Each row's three amounts, from the account at the position the row carries.
    void UpdateRows(const CBAccounts& accounts, int serviceHour);
    void UpdateTotals(double totalDaySales, double totalPeriodSales);
    void UpdateHourlyTotal(double totalDaySales, int serviceHour);
    void UpdateAccountCount();
    // Each row's status picture and tip, and the strip's tip that counts the accounts not current.
    using StatusOf = std::function<AccountStatus(const std::shared_ptr<CBAccount>& account)>;
    void UpdateStatuses(const CBAccounts& accounts, const StatusOf& statusOf);

private:
    SalesList& m_list;
    TotalsStrip& m_totals;
};
