/*
 * Makes each chart as a new QtSalesChart that the given parent widget owns.
 */
#include "ChartsPlugin.h"

#include "QtSalesChart.h"

SalesChart* ChartsPlugin::createSalesChart(QWidget* parent)
{
    return new QtSalesChart(parent);
}
