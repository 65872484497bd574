#pragma once

#include <QList>
#include <QString>

class QWidget;

// The history window's bar chart: one bar a day, with its figure as a tool tip while the pointer rests on it.
// Implemented by the chart plugin on Qt Charts.
class SalesChart {
public:
    struct Bar {
        QString label; // under the bar; labels are unique, since equal ones would share one place
        double value = 0;
        QString toolTip;     // shown while the pointer is on the bar
        bool marked = false; // drawn apart from the others
    };

    virtual ~SalesChart() = default;

    // The widget that shows the chart; owned by the parent given at creation.
    virtual QWidget* widget() = 0;

    // Draws the bars anew, in order, under the title, on an amount axis from 0 in dollars.
    virtual void showBars(const QString& title, const QList<Bar>& bars) = 0;
};
