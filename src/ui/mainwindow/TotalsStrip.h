#pragma once

#include <QFrame>

class QLabel;

// The green strip under the sales list with the four totals: the account count on the left, then today's total,
// the hourly average and the pay-period total, each centred under its column.
class TotalsStrip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TotalsStrip)

public:
    explicit TotalsStrip(QWidget* parent = nullptr);

    QLabel* lblAccounts() const { return m_lblAccounts; }
    QLabel* lblTotalSales() const { return m_lblTotalSales; }
    QLabel* lblTotalHourly() const { return m_lblTotalHourly; }
    QLabel* lblTotalPeriod() const { return m_lblTotalPeriod; }

    // Today's and the pay period's totals.
    void ShowTotals(double day, double period);
    // Today's total over the service hour; "Refresh Required..." while the hour is 0.
    void ShowHourlyTotal(double day, int serviceHour);
    // "All Accounts" for one row or none, else "All 3 Accounts" and so on.
    void ShowAccountCount(int rows);

private:
    QLabel* addLabel(const char* name, const QString& text, const QRect& windowPlace, Qt::Alignment alignment);

    QLabel* m_lblAccounts = nullptr;
    QLabel* m_lblTotalSales = nullptr;
    QLabel* m_lblTotalHourly = nullptr;
    QLabel* m_lblTotalPeriod = nullptr;
};
