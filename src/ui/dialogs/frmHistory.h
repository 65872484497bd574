#pragma once

#include "history/DailySales.h"
#include "history/HistoryRange.h"

#include <QDialog>

#include <vector>

class Clock;
class Prompts;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class SalesChart;
class Plugins;
class SalesHistory;

// "Sales History": the user's share of the sales per day, for one account or all, over the last 7, 30 or 90 days or
// the current pay period, as a bar chart and as a table of the same figures, newest day first, which can be exported
// as CSV; the window then says where it wrote the file. Dates are the user's short dates, in the chart as in the
// table. A removed account is still offered, under the name it last had. The window reads the history again each
// time it opens. The chart comes from the chart plugin: without one the window says so in the chart's place and
// shows the table alone.
class frmHistory final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmHistory)

public:
    using Range = HistoryRange::Range;

    frmHistory(SalesHistory& history, const Clock& clock, Prompts& prompts, Plugins& plugins,
               QWidget* parent = nullptr);

    // Reads the accounts and the figures anew, keeping the chosen account and range.
    void reload();
    void showAccount(const QString& identity);
    void showRange(Range range);

    const std::vector<DailySales::Day>& days() const { return m_days; }
    QComboBox* cmbAccount() const { return m_cmbAccount; }
    QComboBox* cmbRange() const { return m_cmbRange; }
    // The chart's widget, or the line said in its place without the chart plugin.
    QWidget* chartWidget() const { return m_chartWidget; }
    QTableWidget* tblDays() const { return m_tblDays; }
    QLabel* lblTotal() const { return m_lblTotal; }
    // Where the last export wrote its file; hidden until one did.
    QLabel* lblExported() const { return m_lblExported; }
    QPushButton* cmdExport() const { return m_cmdExport; }

private:
    void buildControls(Plugins& plugins);
    void fillAccounts();
    void showFigures();
    void drawChart();
    void fillTable();
    void onExport();
    void exportTo(const QString& sFileName, const std::vector<DailySales::Day>& days);
    QString barText(int index) const;

    SalesHistory& m_history;
    const Clock& m_clock;
    Prompts& m_prompts;
    QLabel* m_lblOff = nullptr;
    QComboBox* m_cmbAccount = nullptr;
    QComboBox* m_cmbRange = nullptr;
    SalesChart* m_chart = nullptr;
    QWidget* m_chartWidget = nullptr;
    QTableWidget* m_tblDays = nullptr;
    QLabel* m_lblTotal = nullptr;
    QLabel* m_lblExported = nullptr;
    QPushButton* m_cmdExport = nullptr;
    QPushButton* m_cmdClose = nullptr;
    std::vector<DailySales::Day> m_days;
};
