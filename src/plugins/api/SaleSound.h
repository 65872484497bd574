#pragma once

#include <QString>

// The sale sound. play() returns at once and the sound plays in the background; a later play may start while an
// earlier sound still plays. A missing or unplayable file, or a machine without an audio device, gives silence
// and reports nothing.
class SaleSound {
public:
    virtual ~SaleSound() = default;

    virtual void play(const QString& sFileName) = 0;
};
