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

private:
    QLabel* addLabel(const char* name, const QString& text, const QRect& windowPlace, Qt::Alignment alignment);

    QLabel* m_lblAccounts = nullptr;
    QLabel* m_lblTotalSales = nullptr;
    QLabel* m_lblTotalHourly = nullptr;
    QLabel* m_lblTotalPeriod = nullptr;
};
