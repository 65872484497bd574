#pragma once

#include "monitor/AccountStatus.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QIcon>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CBAccount;
class CBAccounts;
class SalesList;
class TotalsStrip;

// Fills the sales list and the totals strip. Every amount is the user's share of the account's figure; the hourly
// figures read "Refresh Required..." until the service has told its hour. The window runs the steps in its own
// order, since the notification area's step lies between the totals and the hourly caption.
//
// The strip adds up the rows as they are shown, each rounded to cents first, so that the totals always agree with
// the rows the user sees, whichever accounts the last refresh could read. A figure read on an earlier service day
// shows "-" for today and counts nothing; a pay-period figure shows until its period has ended.
class SalesDisplay {
public:
    SalesDisplay(SalesList& list, TotalsStrip& totals) : m_list(list), m_totals(totals) {}

    // One row per account with its stored figures; each row carries its account's position.
    void Populate(const CBAccounts& accounts);
    // Each row's three amounts as they stand at `now`, from the account at the position the row carries.
    void UpdateRows(const CBAccounts& accounts, int serviceHour, const QDateTime& now);
    // After one account's page: its row's amounts, or every row's when the service hour or the service day is not
    // the one they show.
    void UpdateRow(const CBAccounts& accounts, int position, int serviceHour, const QDateTime& now);
    // The rows were drawn on an earlier service day than that of `now`: their today's figures are yesterday's.
    bool DayPassed(const QDateTime& now) const;
    // The strip's today's and pay-period totals: the sums of the rows' amounts.
    void UpdateTotals();
    // Today's total over the service hour.
    void UpdateHourlyTotal(int serviceHour);
    void UpdateAccountCount();
    // The totals as the strip shows them.
    double DayTotal() const { return m_dayCents / 100; }
    double PeriodTotal() const { return m_periodCents / 100; }
    // Each row's status picture and tip, and the strip's tip that counts the accounts not current.
    using StatusOf = std::function<AccountStatus(const std::shared_ptr<CBAccount>& account)>;
    void UpdateStatuses(const CBAccounts& accounts, const StatusOf& statusOf);
    // One account's new status: its row and the strip's tip, or every row when the account has no row of its own.
    void UpdateStatus(const CBAccounts& accounts, const std::shared_ptr<CBAccount>& account, const StatusOf& statusOf);

private:
    // A row's amounts in whole cents, as its cells show them; 0 for a cell that shows "-".
    struct RowCents {
        double today = 0;
        double period = 0;
    };

    void showRowAmounts(const CBAccount& account, int row, int serviceHour, const QDateTime& now);
    void showRowStatus(int row, const AccountStatus& status);
    void showNotCurrentTip(int accounts);
    // The row of the account at `position`, -1 when the list has none for it.
    int rowOf(const CBAccounts& accounts, int position) const;

    SalesList& m_list;
    TotalsStrip& m_totals;
    // The service hour the rows' hourly amounts were drawn with, and the service day their figures were judged on;
    // none before the first drawing.
    std::optional<int> m_rowsHour;
    std::optional<QDate> m_rowsDay;
    // By row; the sums are kept as the rows change, so that one account's page does not add up every row again.
    // Whole cents in doubles: sums of whole numbers stay exact far beyond any sales figure, and never overflow.
    std::vector<RowCents> m_rowCents;
    double m_dayCents = 0;
    double m_periodCents = 0;
    // Whether the account at each position (from 1, at index position - 1) is current, as last shown, and how many are
    // not: one account's new status moves the count without asking for every other account's.
    std::vector<bool> m_current;
    int m_notCurrent = 0;
    // Each account's position by address, as Populate left it; checked against the list before use.
    QHash<const CBAccount*, int> m_positions;
    // The style decodes its pictures from files at every call: each kind's is asked for once.
    QHash<AccountStatus::Kind, QIcon> m_statusIcons;
};
