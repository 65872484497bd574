#pragma once

#include "SalesChartFactory.h"

#include <QObject>

// The plugin's root object: makes the sales history's charts.
class ChartsPlugin final : public QObject, public SalesChartFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TallivoxSalesChartFactory_iid)
    Q_INTERFACES(SalesChartFactory)
    Q_DISABLE_COPY_MOVE(ChartsPlugin)

public:
    ChartsPlugin() = default;

    SalesChart* createSalesChart(QWidget* parent) override;
};
