#pragma once

#include "plugins/api/SaleSound.h"

#include <QStringList>

// What would play: the seam stands in for the audio device, which a test machine does not have.
class RecordingSaleSound final : public SaleSound {
public:
    void play(const QString& sFileName) override { played << sFileName; }
    QStringList played;
};
