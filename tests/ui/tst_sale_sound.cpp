// The sale sound on Qt Multimedia: every sale gets a sound of its own, and a file that is missing or unplayable
// gives silence without a word. The test machine may have no audio device, which must be silent as well.

#include "ui/QtSaleSound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A short PCM WAV: 0.2 s of silence, 8 kHz, 16 bit, mono.
QByteArray silentWav()
{
    const quint32 samples = 1600;
    const quint32 dataBytes = samples * 2;
    QByteArray wav;
    auto put32 = [&](quint32 value) {
        wav.append(reinterpret_cast<const char*>(&(value = qToLittleEndian(value))), 4);
    };
    auto put16 = [&](quint16 value) {
        wav.append(reinterpret_cast<const char*>(&(value = qToLittleEndian(value))), 2);
    };
    wav += "RIFF";
    put32(36 + dataBytes);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    wav += "data";
    put32(dataBytes);
    wav += QByteArray(int(dataBytes), '\0');
    return wav;
}

} // namespace

class tst_SaleSound : public QObject {
    Q_OBJECT

private slots:
    void missingFilePlaysNothingAndSaysNothing();
    void twoSalesStartTwoSounds();
    void unplayableFileEndsInSilence();

private:
    QString writeFile(const QString& name, const QByteArray& content);

    QTemporaryDir m_dir;
};

QString tst_SaleSound::writeFile(const QString& name, const QByteArray& content)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        return QString();
    }
    return file.fileName();
}

void tst_SaleSound::missingFilePlaysNothingAndSaysNothing()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QtSaleSound sound;
    sound.play(m_dir.filePath(QStringLiteral("cha-ching.wav")));
    QCOMPARE(sound.pendingSounds(), 0);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_SaleSound::twoSalesStartTwoSounds()
{
    const QString wav = writeFile(QStringLiteral("cha-ching.wav"), silentWav());
    QVERIFY(!wav.isEmpty());
    QtSaleSound sound;
    sound.play(wav);
    sound.play(wav);
    // Each sale has its own effect, so the second does not cut the first short. A machine without an audio
    // device (a test machine, as a rule) plays nothing at all.
    QCOMPARE(sound.pendingSounds(), QMediaDevices::defaultAudioOutput().isNull() ? 0 : 2);
    QTRY_COMPARE_WITH_TIMEOUT(sound.pendingSounds(), 0, 30000);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_SaleSound::unplayableFileEndsInSilence()
{
    const QString wav = writeFile(QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    QVERIFY(!wav.isEmpty());
    QtSaleSound sound;
    sound.play(wav);
    QTRY_COMPARE_WITH_TIMEOUT(sound.pendingSounds(), 0, 30000);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(tst_SaleSound)
#include "tst_sale_sound.moc"
