#include "SoundPlugin.h"

#include "QtSaleSound.h"

std::unique_ptr<SaleSound> SoundPlugin::createSaleSound()
{
    return std::make_unique<QtSaleSound>();
}
