#pragma once

#include "SaleSound.h"

#include <QObject>

// The sale sound on Qt Multimedia: a sound effect of its own for every sale, so that sounds may overlap, each
// gone once it has played or failed. The effects under way are the object's children.
class QtSaleSound final : public QObject, public SaleSound {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtSaleSound)

public:
    explicit QtSaleSound(QObject* parent = nullptr);

    void play(const QString& sFileName) override;
};
