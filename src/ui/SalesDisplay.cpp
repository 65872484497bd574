/*
 * Writes account figures into the sales list and the totals strip. Populate builds one row per
 * account and stores the account's 1-based position in the row. UpdateRows and UpdateStatuses
 * later look each account up by that stored position, so their rows follow the accounts as they
 * stood at the last Populate. The totals, hourly total and account count are set from figures the
 * caller passes in.
 */
#include "ui/SalesDisplay.h"

#include "base/RegionalText.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "ui/AccountStatusIcon.h"
#include "ui/MoneyText.h"
#include "ui/SalesList.h"
#include "ui/TotalsStrip.h"

#include <QLabel>

namespace {

// A zero hour shows the placeholder, which also keeps the division from running: 120 over hour 4
// gives MoneyText(30).
QString HourlyText(double amount, int serviceHour)
{
    return serviceHour == 0 ? QStringLiteral("Refresh Required...") : MoneyText(amount / serviceHour);
}

} // namespace

void SalesDisplay::Populate(const CBAccounts& accounts)
{
    m_list.RemoveAllRows();
    // Positions run from 1 to Count(), and each becomes its row's data.
    for (int position = 1; position <= accounts.Count(); ++position) {
        const auto account = accounts.Items(position);
        // These cells hold the account's unscaled figures; UpdateRows later overwrites the amounts
        // with the user's share.
        m_list.AddRow({account->AccountNick(), DoubleToText(account->LastDaySales()), QStringLiteral("...Loading..."),
                       DoubleToText(account->LastPeriodSales())},
                      position);
    }
}

void SalesDisplay::UpdateRows(const CBAccounts& accounts, int serviceHour)
{
    // A row names its account by position, not by nickname, so that two accounts of one nickname each keep their
    // own figures.
    for (int row = 0; row < m_list.RowCount(); ++row) {
        const auto account = accounts.Items(m_list.RowData(row));
        // A stored position with no account behind it leaves that row's cells as they were.
        if (!account) {
            continue;
        }
        // With a percentage of 25 and day sales of 400, share is 0.25 and today is 100; at service
        // hour 5 the hourly cell reads MoneyText(20).
        const double share = account->AccountPercentage() / 100.0;
        const double today = account->LastDaySales() * share;
        m_list.SetCellText(row, 2, MoneyText(today));
        m_list.SetCellText(row, 4, MoneyText(account->LastPeriodSales() * share));
        m_list.SetCellText(row, 3, HourlyText(today, serviceHour));
    }
}

void SalesDisplay::UpdateTotals(double totalDaySales, double totalPeriodSales)
{
    m_totals.lblTotalSales()->setText(MoneyText(totalDaySales));
    m_totals.lblTotalPeriod()->setText(MoneyText(totalPeriodSales));
}

void SalesDisplay::UpdateHourlyTotal(double totalDaySales, int serviceHour)
{
    m_totals.lblTotalHourly()->setText(HourlyText(totalDaySales, serviceHour));
}

void SalesDisplay::UpdateAccountCount()
{
    const int rows = m_list.RowCount();
    // Zero rows and one row both read "All Accounts"; three rows read "All 3 Accounts".
    m_totals.lblAccounts()->setText(rows <= 1 ? QStringLiteral("All Accounts")
                                              : QStringLiteral("All %1 Accounts").arg(rows));
}

void SalesDisplay::UpdateStatuses(const CBAccounts& accounts, const StatusOf& statusOf)
{
    for (int row = 0; row < m_list.RowCount(); ++row) {
        const AccountStatus status = statusOf(accounts.Items(m_list.RowData(row)));
        const QString tip = status.describe();
        // Every row is shown again after each account, and the style decodes its picture at every call: a row whose
        // status reads the same (each kind reads differently) keeps the picture it has.
        if (m_list.RowTip(row) == tip && !m_list.RowIcon(row).isNull()) {
            continue;
        }
        m_list.SetRowStatus(row, AccountStatusIcon(status.kind), tip);
    }
    // Counted over the accounts rather than the rows, so the tip covers every account, whether or
    // not a row shows it.
    int notCurrent = 0;
    for (int position = 1; position <= accounts.Count(); ++position) {
        if (!statusOf(accounts.Items(position)).current()) {
            ++notCurrent;
        }
    }
    QString tip;
    // With no accounts, neither branch runs and the strip's tip is cleared.
    if (accounts.Count() > 0 && notCurrent == 0) {
        tip = QStringLiteral("Every account is current");
    } else if (notCurrent > 0) {
        // One of one reads "1 of 1 account is not current", one of three "1 of 3 accounts is not
        // current", two of three "2 of 3 accounts are not current".
        tip = QStringLiteral("%1 of %2 %3 not current")
                  .arg(notCurrent)
                  .arg(accounts.Count())
                  .arg(accounts.Count() == 1 ? QStringLiteral("account is")
                       : notCurrent == 1     ? QStringLiteral("accounts is")
                                             : QStringLiteral("accounts are"));
    }
    m_totals.setToolTip(tip);
}
