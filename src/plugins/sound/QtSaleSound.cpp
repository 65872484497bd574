#include "QtSaleSound.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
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
    // Checked here rather than left to the effect, which would complain about a missing file and, without an
    // audio device, would wait for the end of a sound that never starts.
    if (!QFileInfo(sFileName).isFile() || QMediaDevices::defaultAudioOutput().isNull()) {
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
