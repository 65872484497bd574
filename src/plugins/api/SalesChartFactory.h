#pragma once

#include "SalesChart.h"

#include <QtPlugin>

// The chart plugin's entry point: it draws the sales history on Qt Charts, so that the program itself never links
// Charts (nor the OpenGL libraries that come with it) and a run that never opens the history loads none of them.
class SalesChartFactory {
public:
    virtual ~SalesChartFactory() = default;

    virtual SalesChart* createSalesChart(QWidget* parent) = 0;
};

#define TallivoxSalesChartFactory_iid "com.tallivox.SalesChartFactory/1"
Q_DECLARE_INTERFACE(SalesChartFactory, TallivoxSalesChartFactory_iid)
