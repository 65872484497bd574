#include "ui/QtSaleSound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {

// An effect that neither plays nor fails (a sound device that never answers) is let go after this long.
constexpr int kLongestSoundMs = 60000;

} // namespace

QtSaleSound::QtSaleSound(QObject* parent) : QObject(parent) {}

void QtSaleSound::play(const QString& sFileName)
{
    // Checked here rather than left to the effect, which would complain on the console about a missing file.
    if (!QFileInfo(sFileName).isFile()) {
        return;
    }
    auto* effect = new QSoundEffect(this);
    connect(effect, &QSoundEffect::statusChanged, effect, [effect] {
        if (effect->status() == QSoundEffect::Error) {
            effect->deleteLater();
        }
    });
    connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
        if (!effect->isPlaying() && effect->status() != QSoundEffect::Loading) {
            effect->deleteLater();
        }
    });
    QTimer::singleShot(kLongestSoundMs, effect, &QObject::deleteLater);
    effect->setSource(QUrl::fromLocalFile(sFileName));
    effect->play();
}

int QtSaleSound::pendingSounds() const
{
    return int(findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly).size());
}
