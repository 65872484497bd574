/*
 * Holds the sales rows as a Qt table model: each row keeps its account by weak pointer and
 * position, its four cell texts, its status kind and tip, and its amounts in whole cents, while
 * the model keeps the cents sums and a count of rows not current. Populate rebuilds under a model
 * reset; the update calls edit rows in place and mark them through rowChanged, which gathers them
 * into one span reported by a single queued dataChanged. data and headerData serve columns from 0,
 * mapped to the 1-based columns used elsewhere.
 */
#include "ui/mainwindow/SalesTableModel.h"

#include "base/MoneyText.h"
#include "base/RegionalText.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "monitor/ServiceCalendar.h"
#include "ui/mainwindow/AccountStatusIcon.h"

#include <algorithm>
#include <cmath>

namespace {

// For a figure that no longer holds.
const QString kNoFigure = QStringLiteral("-");

double Cents(double amount)
{
    // Whole cents, rounded to the nearest: 150.004 becomes 15000.
    return std::round(amount * 100);
}

} // namespace

SalesTableModel::SalesTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_headers{QStringLiteral("Account"), QStringLiteral("Today's Sales"),
                                             QStringLiteral("Hourly Avg."), QStringLiteral("Pay Period Sales")}
{
}

QString SalesTableModel::HourlyText(double amount, int serviceHour)
{
    // Zero stands for an hour not yet told and keeps the division from running; 150.00 over hour 6
    // goes to MoneyText as 25.
    return serviceHour == 0 ? QStringLiteral("Refresh Required...") : MoneyText(amount / serviceHour);
}

void SalesTableModel::Populate(const CBAccounts& accounts)
{
    beginResetModel();
    m_rows.clear();
    m_rowByAccount.clear();
    m_rowsHour.reset();
    m_rowsDay.reset();
    m_dayCents = 0;
    m_periodCents = 0;
    m_notCurrent = 0;
    // An empty span, so a report already queued before the reset finds nothing to tell.
    m_firstChanged = 0;
    m_lastChanged = -1;
    m_rows.reserve(accounts.Count());
    // The rows' first texts are the plain stored figures, which UpdateRows turns into amounts.
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        Row row;
        row.account = account;
        row.position = position;
        row.cells = {account->AccountNick(), DoubleToText(account->LastDaySales()), QStringLiteral("...Loading..."),
                     DoubleToText(account->LastPeriodSales())};
        // Maps the address to the row index, which UpdateStatus checks against the weak pointer
        // before using it.
        m_rowByAccount.insert(account.get(), int(m_rows.size()));
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

void SalesTableModel::UpdateRows(const CBAccounts& accounts, int serviceHour, const QDateTime& now)
{
    // A row names its account by position, not by nickname, so that two accounts of one nickname each keep their
    // own figures.
    for (Row& row : m_rows) {
        // A position the accounts no longer hold yields no account, and the row keeps what it
        // showed.
        if (const auto account = accounts.Items(row.position)) {
            showAmounts(row, *account, serviceHour, now);
        }
    }
    m_rowsHour = serviceHour;
    m_rowsDay = ServiceCalendar::Today(now);
}

void SalesTableModel::UpdateRow(const CBAccounts& accounts, int position, int serviceHour, const QDateTime& now)
{
    const int row = rowOf(accounts, position);
    // An unset hour or day never matches, so the first call after Populate redraws every row; so
    // does a new hour, which changes every hourly amount, or a new service day, which can lapse
    // every row's figures.
    if (row < 0 || m_rowsHour != serviceHour || DayPassed(now)) {
        UpdateRows(accounts, serviceHour, now);
        return;
    }
    showAmounts(m_rows[row], *accounts.Items(position), serviceHour, now);
}

bool SalesTableModel::DayPassed(const QDateTime& now) const
{
    // Pay periods end at the start of a service day too, so a new day is the only moment a shown figure can lapse.
    return m_rowsDay != ServiceCalendar::Today(now);
}

int SalesTableModel::rowOf(const CBAccounts& accounts, int position) const
{
    // Populate adds the rows in the accounts' order.
    const int row = position - 1;
    if (row < 0 || row >= RowCount() || m_rows[row].position != position || !accounts.Items(position)) {
        return -1;
    }
    return row;
}

void SalesTableModel::showAmounts(Row& row, const CBAccount& account, int serviceHour, const QDateTime& now)
{
    // AccountPercentage is out of 100: 75 gives 0.75, so a day's 200.00 becomes 15000 cents.
    const double share = account.AccountPercentage() / 100.0;
    const bool todayHolds = ServiceCalendar::TodaysFigureHolds(account.LastReadTime(), now);
    const bool periodHolds = ServiceCalendar::PeriodFigureHolds(account.LastReadTime(), now);
    const double todayCents = todayHolds ? Cents(account.LastDaySales() * share) : 0;
    const double periodCents = periodHolds ? Cents(account.LastPeriodSales() * share) : 0;
    // Each sum moves by the row's change alone: a row going from 15000 to 16000 cents adds 1000,
    // and one whose figure lapses gives back all it had added.
    m_dayCents += todayCents - row.todayCents;
    m_periodCents += periodCents - row.periodCents;
    row.todayCents = todayCents;
    row.periodCents = periodCents;

    // Shown from the cents, so that each cell reads exactly what the totals add.
    const int index = int(&row - m_rows.data());
    setCell(index, 2, todayHolds ? MoneyText(todayCents / 100) : kNoFigure);
    setCell(index, 4, periodHolds ? MoneyText(periodCents / 100) : kNoFigure);
    setCell(index, HourlyColumn, todayHolds ? HourlyText(todayCents / 100, serviceHour) : kNoFigure);
}

void SalesTableModel::setCell(int row, int column, const QString& text)
{
    QString& cell = m_rows[row].cells[column - 1];
    // Only a changed text marks the row, so a refresh that leaves the figures as they were tells
    // the views nothing.
    if (cell != text) {
        cell = text;
        rowChanged(row);
    }
}

void SalesTableModel::UpdateStatuses(const CBAccounts& accounts, const StatusOf& statusOf)
{
    // Recounted from scratch over every row, so the count agrees with a fresh set of rows after
    // Populate.
    m_notCurrent = 0;
    for (int row = 0; row < RowCount(); ++row) {
        const AccountStatus status = statusOf(accounts.Items(m_rows[row].position));
        showStatus(row, status);
        if (!status.current()) {
            ++m_notCurrent;
        }
    }
}

void SalesTableModel::UpdateStatus(const CBAccounts& accounts, const std::shared_ptr<CBAccount>& account,
                                   const StatusOf& statusOf)
{
    const auto found = m_rowByAccount.constFind(account.get());
    const int row = found == m_rowByAccount.constEnd() ? -1 : *found;
    // Falls back to a full pass when the address has no row, the row never showed a status (so its
    // earlier state is unknown), the weak pointer names another account or none, or the accounts
    // hold another account at the row's position.
    if (row < 0 || !m_rows[row].statusShown || m_rows[row].account.lock() != account ||
        accounts.Items(m_rows[row].position) != account) {
        UpdateStatuses(accounts, statusOf);
        return;
    }
    const bool wasCurrent = m_rows[row].kind == AccountStatus::Kind::Read;
    const AccountStatus status = statusOf(account);
    showStatus(row, status);
    // Only a flip between current and not current moves the count, by one either way.
    if (wasCurrent != status.current()) {
        m_notCurrent += status.current() ? -1 : 1;
    }
}

void SalesTableModel::showStatus(int row, const AccountStatus& status)
{
    Row& shown = m_rows[row];
    const QString tip = status.describe();
    // A row whose status reads the same (each kind reads differently) is left as it is.
    if (shown.statusShown && shown.tip == tip && shown.kind == status.kind) {
        return;
    }
    shown.kind = status.kind;
    shown.tip = tip;
    shown.statusShown = true;
    rowChanged(row);
}

void SalesTableModel::SetHourlyTip(const QString& tip)
{
    if (m_hourlyTip == tip) {
        return;
    }
    m_hourlyTip = tip;
    if (!m_rows.empty()) {
        // Marking the first and last rows widens the span over every row, so one dataChanged
        // reaches every hourly tip.
        rowChanged(0);
        rowChanged(RowCount() - 1);
    }
}

void SalesTableModel::SetHeaderTip(const QString& tip)
{
    m_headerTip = tip;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int SalesTableModel::RowData(int row) const
{
    // Positions start at 1, so 0 for a row out of range names no account.
    return row >= 0 && row < RowCount() ? m_rows[row].position : 0;
}

QString SalesTableModel::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 1 || column > ColumnCount) {
        return QString();
    }
    return m_rows[row].cells[column - 1];
}

QIcon SalesTableModel::RowIcon(int row) const
{
    if (row < 0 || row >= RowCount() || !m_rows[row].statusShown) {
        return QIcon();
    }
    const AccountStatus::Kind kind = m_rows[row].kind;
    auto icon = m_statusIcons.constFind(kind);
    if (icon == m_statusIcons.constEnd()) {
        icon = m_statusIcons.insert(kind, AccountStatusIcon(kind));
    }
    return *icon;
}

QString SalesTableModel::RowTip(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[row].tip : QString();
}

QString SalesTableModel::HeaderText(int column) const
{
    return column >= 1 && column <= ColumnCount ? m_headers[column - 1] : QString();
}

void SalesTableModel::SetHeaderText(int column, const QString& text)
{
    if (column < 1 || column > ColumnCount) {
        return;
    }
    m_headers[column - 1] = text;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

int SalesTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int SalesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SalesTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    // Qt counts columns from 0; the rest of the model counts from 1.
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), column);
    case Qt::DecorationRole:
        return column == 1 ? QVariant(RowIcon(index.row())) : QVariant();
    case Qt::ToolTipRole:
        return column == HourlyColumn && !m_hourlyTip.isEmpty() ? m_hourlyTip : RowTip(index.row());
    case Qt::TextAlignmentRole:
        // The amounts sit centred, like the totals under them.
        return column == 1 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    case RowDataRole:
        return RowData(index.row());
    default:
        return {};
    }
}

QVariant SalesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_headers[section];
    case Qt::ToolTipRole:
        return m_headerTip.isEmpty() ? QVariant() : QVariant(m_headerTip);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

void SalesTableModel::rowChanged(int row)
{
    // First above last marks an empty span, which this row then starts; otherwise the span widens:
    // rows 2 and then 5 give 2 to 5, and rows 3 and 4 are reported with them.
    if (m_firstChanged > m_lastChanged) {
        m_firstChanged = row;
        m_lastChanged = row;
    } else {
        m_firstChanged = std::min(m_firstChanged, row);
        m_lastChanged = std::max(m_lastChanged, row);
    }
    if (!m_tellQueued) {
        m_tellQueued = true;
        // Queued, so any number of changes within one event reach the views as a single report
        // once control returns to the event loop.
        QMetaObject::invokeMethod(this, &SalesTableModel::tellChangedRows, Qt::QueuedConnection);
    }
}

void SalesTableModel::tellChangedRows()
{
    m_tellQueued = false;
    const int first = m_firstChanged;
    // Clamped to the rows that exist now, so an emptied model, where last becomes -1, reports
    // nothing.
    const int last = std::min(m_lastChanged, RowCount() - 1);
    m_firstChanged = 0;
    m_lastChanged = -1;
    if (first <= last) {
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
    }
}
