#pragma once

#include "SaleSound.h"

#include <QtPlugin>

#include <memory>

// The sound plugin's entry point: it plays the sale sound on Qt Multimedia, so that the program itself never links
// Multimedia and a run without a sale loads none of its libraries (the sound server's client among them).
class SaleSoundFactory {
public:
    virtual ~SaleSoundFactory() = default;

    // A sound of its own, which the caller owns; its sounds may overlap.
    virtual std::unique_ptr<SaleSound> createSaleSound() = 0;
};

#define TallivoxSaleSoundFactory_iid "com.tallivox.SaleSoundFactory/1"
Q_DECLARE_INTERFACE(SaleSoundFactory, TallivoxSaleSoundFactory_iid)
