#pragma once

#include "SaleSoundFactory.h"

#include <QObject>

// The plugin's root object: makes the program's sale sounds.
class SoundPlugin final : public QObject, public SaleSoundFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TallivoxSaleSoundFactory_iid)
    Q_INTERFACES(SaleSoundFactory)
    Q_DISABLE_COPY_MOVE(SoundPlugin)

public:
    SoundPlugin() = default;

    std::unique_ptr<SaleSound> createSaleSound() override;
};
