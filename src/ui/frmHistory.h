#pragma once

#include "history/DailySales.h"

#include <QDialog>

#include <vector>

class Clock;
class Prompts;
class QBarSet;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class SalesHistory;

// "Sales History": the user's share of the sales per day, for one account or all, over the last 7, 30 or 90 days or
// the current pay period, as a bar chart and as a table of the same figures, which can be exported as CSV. A removed
// account is still offered, under the name it last had. The window reads the history again each time it opens.
class frmHistory final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmHistory)

public:
    enum class Range { Last7Days, Last30Days, Last90Days, CurrentPayPeriod };

    frmHistory(SalesHistory& history, const Clock& clock, Prompts& prompts, QWidget* parent = nullptr);

    // Reads the accounts and the figures anew, keeping the chosen account and range.
    void reload();
    void showAccount(const QString& identity);
    void showRange(Range range);

    // Writes the table as shown, with its header row; amounts with a plain dot and no currency sign, whatever the
    // locale. True when the file was written.
    bool exportCsv(const QString& sFileName) const;

    const std::vector<DailySales::Day>& days() const { return m_days; }
    QComboBox* cmbAccount() const { return m_cmbAccount; }
    QComboBox* cmbRange() const { return m_cmbRange; }
    QChartView* chartView() const { return m_chartView; }
    QBarSet* bars() const { return m_bars; }
    QTableWidget* tblDays() const { return m_tblDays; }
    QLabel* lblTotal() const { return m_lblTotal; }
    QPushButton* cmdExport() const { return m_cmdExport; }

private:
    void buildControls();
    void fillAccounts();
    void showFigures();
    void drawChart();
    void fillTable();
    QDate firstDay(const QDate& today);
    void onBarHovered(bool status, int index);
    void onExport();
    QString barText(int index) const;

    SalesHistory& m_history;
    const Clock& m_clock;
    Prompts& m_prompts;
    QLabel* m_lblOff = nullptr;
    QComboBox* m_cmbAccount = nullptr;
    QComboBox* m_cmbRange = nullptr;
    QChartView* m_chartView = nullptr;
    QBarSet* m_bars = nullptr;
    QTableWidget* m_tblDays = nullptr;
    QLabel* m_lblTotal = nullptr;
    QPushButton* m_cmdExport = nullptr;
    QPushButton* m_cmdClose = nullptr;
    std::vector<DailySales::Day> m_days;
};
