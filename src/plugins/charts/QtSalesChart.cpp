/*
 * Draws the sales bars on a QChartView whose chart is made here and owned by the view. showBars()
 * rebuilds the series and both axes at each call and keeps a copy of the bars, which
 * onBarHovered() reads by index to show that bar's tool tip.
 */
#include "QtSalesChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace {

// More bars than this stand their labels upright, in a smaller type, so that they fit side by side.
constexpr int kMostLevelLabels = 14;

} // namespace

QtSalesChart::QtSalesChart(QWidget* parent) : QChartView(new QChart, parent)
{
    setObjectName(QStringLiteral("chtSales"));
    // One set only, so no legend; the view never takes keyboard focus.
    chart()->legend()->hide();
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(260);
    setFocusPolicy(Qt::NoFocus);
}

void QtSalesChart::showBars(const QString& title, const QList<Bar>& bars)
{
    m_bars = bars;
    QChart* chart = this->chart();
    // Old series and axes go before the new ones are added, so repeated calls never pile them up;
    // removeAllSeries deletes the series, and the removed axes are deleted here.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* series = new QBarSeries;
    auto* set = new QBarSet(QStringLiteral("Your share"));
    // Marked bars are selected below, so they take this colour instead of the set's own.
    set->setSelectedColor(QColor(0xc0, 0x50, 0x20));
    QList<qreal> values;
    QStringList labels;
    // Starting at 0 keeps the axis top from falling below zero.
    double highest = 0;
    for (const Bar& bar : bars) {
        values << bar.value;
        labels << bar.label;
        highest = std::max(highest, bar.value);
    }
    set->append(values);
    for (int index = 0; index < bars.size(); ++index) {
        if (bars.at(index).marked) {
            set->selectBar(index);
        }
    }
    series->append(set);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // Hovering gives the bar's index in `bars`, the same order as m_bars.
    connect(set, &QBarSet::hovered, this, &QtSalesChart::onBarHovered);

    auto* dates = new QBarCategoryAxis;
    dates->append(labels);
    // Example: 15 bars exceed kMostLevelLabels (14), so their labels stand upright at 7 points; 14
    // bars keep level labels.
    if (bars.size() > kMostLevelLabels) {
        dates->setLabelsAngle(-90);
        QFont small = dates->labelsFont();
        small.setPointSizeF(7);
        dates->setLabelsFont(small);
    }
    chart->addAxis(dates, Qt::AlignBottom);
    series->attachAxis(dates);
    auto* amounts = new QValueAxis;
    // No bars, or all at zero, would give a range from 0 to 0, so the top falls back to 1;
    // applyNiceNumbers then rounds the ends to tidy ticks.
    amounts->setRange(0, highest > 0 ? highest : 1);
    amounts->setLabelFormat(QStringLiteral("$%.2f"));
    amounts->applyNiceNumbers();
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    chart->setTitle(title);
}

void QtSalesChart::onBarHovered(bool status, int index)
{
    // status is false when the pointer leaves a bar; an index outside the bars kept hides the tip
    // instead of reading past them.
    if (!status || index < 0 || index >= m_bars.size()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(QCursor::pos(), m_bars.at(index).toolTip, this);
}
