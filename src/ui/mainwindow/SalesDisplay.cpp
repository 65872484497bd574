/*
 * Fills a SalesList and a TotalsStrip from the accounts without a model of its own, keeping each
 * row's cents and two running sums beside the list. Populate lays down one row per account
 * carrying its position; UpdateRows and UpdateRow turn the stored figures into share amounts and
 * move the sums by each row's change. UpdateStatuses and UpdateStatus set each row's picture and
 * tip and keep a count of accounts not current for the strip's tip.
 */
#include "ui/mainwindow/SalesDisplay.h"

#include "base/MoneyText.h"
#include "base/RegionalText.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "monitor/ServiceCalendar.h"
#include "ui/mainwindow/AccountStatusIcon.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QLabel>

#include <cmath>

namespace {

// For a figure that no longer holds.
const QString kNoFigure = QStringLiteral("-");

QString HourlyText(double amount, int serviceHour)
{
    // Zero stands for an hour not yet told and keeps the division from running; otherwise 150.00
    // over hour 6 goes to MoneyText as 25.
    return serviceHour == 0 ? QStringLiteral("Refresh Required...") : MoneyText(amount / serviceHour);
}

double Cents(double amount)
{
    // Whole cents, rounded to the nearest: 150.004 becomes 15000.
    return std::round(amount * 100);
}

} // namespace

void SalesDisplay::Populate(const CBAccounts& accounts)
{
    m_list.RemoveAllRows();
    // Left empty so that the next UpdateRow finds the hour and day unmatched and redraws every
    // row.
    m_rowsHour.reset();
    m_rowsDay.reset();
    // The rows' first texts are the plain stored figures, which UpdateRows turns into amounts.
    m_rowCents.assign(accounts.Count(), RowCents());
    m_dayCents = 0;
    m_periodCents = 0;
    // Emptied so that UpdateStatus, finding its size unlike the account count, recounts through
    // UpdateStatuses.
    m_current.clear();
    m_positions.clear();
    for (int position = 1; position <= accounts.Count(); ++position) {
        const auto account = accounts.Items(position);
        m_positions.insert(account.get(), position);
        m_list.AddRow({account->AccountNick(), DoubleToText(account->LastDaySales()), QStringLiteral("...Loading..."),
                       DoubleToText(account->LastPeriodSales())},
                      position);
    }
}

void SalesDisplay::UpdateRows(const CBAccounts& accounts, int serviceHour, const QDateTime& now)
{
    // A row names its account by position, not by nickname, so that two accounts of one nickname each keep their
    // own figures.
    for (int row = 0; row < m_list.RowCount(); ++row) {
        // A position the accounts no longer hold yields no account, and the row keeps what it
        // showed.
        if (const auto account = accounts.Items(m_list.RowData(row))) {
            showRowAmounts(*account, row, serviceHour, now);
        }
    }
    // Recorded once every row is drawn, so that UpdateRow can tell when one row would fall out of
    // step with the rest.
    m_rowsHour = serviceHour;
    m_rowsDay = ServiceCalendar::Today(now);
}

void SalesDisplay::UpdateRow(const CBAccounts& accounts, int position, int serviceHour, const QDateTime& now)
{
    const int row = rowOf(accounts, position);
    // A changed hour alters every hourly amount and a new day can lapse every row's figures, so
    // either case, or an unknown row, redraws them all.
    if (row < 0 || m_rowsHour != serviceHour || DayPassed(now)) {
        UpdateRows(accounts, serviceHour, now);
        return;
    }
    showRowAmounts(*accounts.Items(position), row, serviceHour, now);
}

bool SalesDisplay::DayPassed(const QDateTime& now) const
{
    // Pay periods end at the start of a service day too, so a new day is the only moment a shown figure can lapse.
    return m_rowsDay != ServiceCalendar::Today(now);
}

int SalesDisplay::rowOf(const CBAccounts& accounts, int position) const
{
    // Populate adds the rows in the accounts' order.
    const int row = position - 1;
    // The row must exist, still carry this position, and the accounts must still hold an account
    // there.
    if (row < 0 || row >= m_list.RowCount() || m_list.RowData(row) != position || !accounts.Items(position)) {
        return -1;
    }
    return row;
}

void SalesDisplay::showRowAmounts(const CBAccount& account, int row, int serviceHour, const QDateTime& now)
{
    // AccountPercentage is out of 100: 75 gives 0.75, so a day's 200.00 becomes 15000 cents.
    const double share = account.AccountPercentage() / 100.0;
    RowCents cents;
    const bool todayHolds = ServiceCalendar::TodaysFigureHolds(account.LastReadTime(), now);
    const bool periodHolds = ServiceCalendar::PeriodFigureHolds(account.LastReadTime(), now);
    if (todayHolds) {
        cents.today = Cents(account.LastDaySales() * share);
    }
    if (periodHolds) {
        cents.period = Cents(account.LastPeriodSales() * share);
    }
    // Shown from the cents, so that each cell reads exactly what the totals add.
    m_list.SetCellText(row, 2, todayHolds ? MoneyText(cents.today / 100) : kNoFigure);
    m_list.SetCellText(row, 4, periodHolds ? MoneyText(cents.period / 100) : kNoFigure);
    m_list.SetCellText(row, 3, todayHolds ? HourlyText(cents.today / 100, serviceHour) : kNoFigure);

    if (std::size_t(row) >= m_rowCents.size()) {
        m_rowCents.resize(row + 1);
    }
    RowCents& shown = m_rowCents[row];
    // Each sum moves by the row's change alone: a row going from 15000 to 16000 cents adds 1000,
    // and one whose figure lapses takes back all it gave.
    m_dayCents += cents.today - shown.today;
    m_periodCents += cents.period - shown.period;
    shown = cents;
}

void SalesDisplay::UpdateTotals()
{
    m_totals.lblTotalSales()->setText(MoneyText(DayTotal()));
    m_totals.lblTotalPeriod()->setText(MoneyText(PeriodTotal()));
}

void SalesDisplay::UpdateHourlyTotal(int serviceHour)
{
    m_totals.lblTotalHourly()->setText(HourlyText(DayTotal(), serviceHour));
}

void SalesDisplay::UpdateAccountCount()
{
    const int rows = m_list.RowCount();
    // Zero and one row both read without a number; five rows read All 5 Accounts.
    m_totals.lblAccounts()->setText(rows <= 1 ? QStringLiteral("All Accounts")
                                              : QStringLiteral("All %1 Accounts").arg(rows));
}

void SalesDisplay::UpdateStatuses(const CBAccounts& accounts, const StatusOf& statusOf)
{
    for (int row = 0; row < m_list.RowCount(); ++row) {
        showRowStatus(row, statusOf(accounts.Items(m_list.RowData(row))));
    }
    m_current.assign(accounts.Count(), false);
    m_notCurrent = 0;
    for (int position = 1; position <= accounts.Count(); ++position) {
        m_current[position - 1] = statusOf(accounts.Items(position)).current();
        if (!m_current[position - 1]) {
            ++m_notCurrent;
        }
    }
    showNotCurrentTip(accounts.Count());
}

void SalesDisplay::UpdateStatus(const CBAccounts& accounts, const std::shared_ptr<CBAccount>& account,
                                const StatusOf& statusOf)
{
    // An account missing from the table reads as position 0, which rowOf turns into -1 and so into
    // a full recount.
    const int position = m_positions.value(account.get());
    const int row = rowOf(accounts, position);
    if (row < 0 || accounts.Items(position) != account || m_current.size() != std::size_t(accounts.Count())) {
        UpdateStatuses(accounts, statusOf);
        return;
    }
    const AccountStatus status = statusOf(account);
    showRowStatus(row, status);
    // Only a flip between current and not current moves the count, by one either way.
    if (m_current[position - 1] != status.current()) {
        m_current[position - 1] = status.current();
        m_notCurrent += status.current() ? -1 : 1;
    }
    showNotCurrentTip(accounts.Count());
}

void SalesDisplay::showRowStatus(int row, const AccountStatus& status)
{
    const QString tip = status.describe();
    // A row whose status reads the same (each kind reads differently) is left as it is.
    if (m_list.RowTip(row) == tip && !m_list.RowIcon(row).isNull()) {
        return;
    }
    auto icon = m_statusIcons.constFind(status.kind);
    if (icon == m_statusIcons.constEnd()) {
        icon = m_statusIcons.insert(status.kind, AccountStatusIcon(status.kind));
    }
    m_list.SetRowStatus(row, *icon, tip);
}

void SalesDisplay::showNotCurrentTip(int accounts)
{
    QString tip;
    // With 3 accounts and 1 not current the tip reads 1 of 3 accounts is not current; with one
    // account it says account is; with no accounts the tip is emptied.
    if (accounts > 0 && m_notCurrent == 0) {
        tip = QStringLiteral("Every account is current");
    } else if (m_notCurrent > 0) {
        tip = QStringLiteral("%1 of %2 %3 not current")
                  .arg(m_notCurrent)
                  .arg(accounts)
                  .arg(accounts == 1       ? QStringLiteral("account is")
                       : m_notCurrent == 1 ? QStringLiteral("accounts is")
                                           : QStringLiteral("accounts are"));
    }
    m_totals.setToolTip(tip);
}
