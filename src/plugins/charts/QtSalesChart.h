/*
 * Declares the chart view that is at once the widget and the SalesChart it draws.
 */
#pragma once

#include "SalesChart.h"

#include <QChartView>

// The sales history's bars on Qt Charts.
class QtSalesChart final : public QChartView, public SalesChart {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtSalesChart)

public:
    explicit QtSalesChart(QWidget* parent);

    QWidget* widget() override { return this; }
    void showBars(const QString& title, const QList<Bar>& bars) override;

private:
    void onBarHovered(bool status, int index);

    // The last bars shown, read by hover index.
    QList<Bar> m_bars;
};
