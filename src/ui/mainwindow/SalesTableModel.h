#pragma once

#include "monitor/AccountStatus.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CBAccount;
class CBAccounts;

// What the sales list shows: one row per account, in the accounts' order, with its nickname and three amounts (the
// user's share), the status of its last turn in the refresh cycle as a picture and a tip, and the sums of the amounts
// as the rows show them, which the totals strip shows. Columns are numbered from 1 in the calls below, as the list's
// operations number them, rows from 0; each row carries its account's position at the time the rows were built.
//
// A figure read on an earlier service day shows "-" for today and counts nothing; a pay-period figure shows until its
// period has ended. The hourly amounts read "Refresh Required..." until the service has told its hour.
//
// Views hear of changed rows once per turn of the event loop, as one span of rows: reading one account changes its
// row once, status and amounts together, and a new service hour changes every row at once.
class SalesTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalesTableModel)

public:
    static constexpr int ColumnCount = 4;
    // The column whose amounts depend on the service hour.
    static constexpr int HourlyColumn = 3;
    // Carries a row's data: its account's position.
    static constexpr int RowDataRole = Qt::UserRole;

    explicit SalesTableModel(QObject* parent = nullptr);

    // An hourly amount: today's amount over the service hour, "Refresh Required..." while the hour is 0.
    static QString HourlyText(double amount, int serviceHour);

    // One row per account with its stored figures as plain numbers, and "...Loading..." for the hourly amount.
    void Populate(const CBAccounts& accounts);
    // Each row's amounts as they stand at `now`, from the account at the position the row carries.
    void UpdateRows(const CBAccounts& accounts, int serviceHour, const QDateTime& now);
    // After one account's page: its row's amounts, or every row's when the service hour or the service day is not
    // the one they show.
    void UpdateRow(const CBAccounts& accounts, int position, int serviceHour, const QDateTime& now);
    // The rows were drawn on an earlier service day than that of `now`: their today's figures are yesterday's.
    bool DayPassed(const QDateTime& now) const;
    // The sums of the rows' today's and pay-period amounts, as the rows show them.
    double DayTotal() const { return m_dayCents / 100; }
    double PeriodTotal() const { return m_periodCents / 100; }

    using StatusOf = std::function<AccountStatus(const std::shared_ptr<CBAccount>& account)>;
    // Each row's status picture and tip.
    void UpdateStatuses(const CBAccounts& accounts, const StatusOf& statusOf);
    // One account's new status: its row, or every row when the account has no row of its own.
    void UpdateStatus(const CBAccounts& accounts, const std::shared_ptr<CBAccount>& account, const StatusOf& statusOf);
    // How many accounts are not current, as their rows show them.
    int NotCurrentCount() const { return m_notCurrent; }

    // The tip of every row's hourly amount, which says how it is worked out.
    void SetHourlyTip(const QString& tip);
    // The tip of the column headers.
    void SetHeaderTip(const QString& tip);

    int RowCount() const { return int(m_rows.size()); }
    int RowData(int row) const;
    QString CellText(int row, int column) const;
    QIcon RowIcon(int row) const;
    // The status tip, which every cell of the row shows but the hourly amount.
    QString RowTip(int row) const;
    QString HeaderText(int column) const;
    void SetHeaderText(int column, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        std::weak_ptr<CBAccount> account;
        int position = 0;
        std::array<QString, ColumnCount> cells;
        AccountStatus::Kind kind = AccountStatus::Kind::NotRead;
        QString tip;
        bool statusShown = false;
        // The amounts in whole cents, as the cells show them; 0 for a cell that shows "-". Whole cents in doubles:
        // sums of whole numbers stay exact far beyond any sales figure, and never overflow.
        double todayCents = 0;
        double periodCents = 0;
    };

    void showAmounts(Row& row, const CBAccount& account, int serviceHour, const QDateTime& now);
    void showStatus(int row, const AccountStatus& status);
    void setCell(int row, int column, const QString& text);
    // The row of the account at `position`, -1 when there is none for it.
    int rowOf(const CBAccounts& accounts, int position) const;
    // Notes a changed row; the views hear of it once the current event is handled.
    void rowChanged(int row);
    void tellChangedRows();

    std::vector<Row> m_rows;
    // Each account's row by address, as Populate left them; checked against the accounts before use.
    QHash<const CBAccount*, int> m_rowByAccount;
    std::array<QString, ColumnCount> m_headers;
    QString m_headerTip;
    QString m_hourlyTip;
    // The service hour the rows' hourly amounts were drawn with, and the service day their figures were judged on;
    // none before the first drawing.
    std::optional<int> m_rowsHour;
    std::optional<QDate> m_rowsDay;
    double m_dayCents = 0;
    double m_periodCents = 0;
    int m_notCurrent = 0;
    // The style decodes its pictures from files at every call: each kind's is asked for once.
    mutable QHash<AccountStatus::Kind, QIcon> m_statusIcons;
    // The span of rows changed since the views last heard, empty when first > last.
    int m_firstChanged = 0;
    int m_lastChanged = -1;
    bool m_tellQueued = false;
};
