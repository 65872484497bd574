// The sale sound from the sound plugin on Qt Multimedia: every sale gets a sound of its own, and a file that is
// missing or unplayable gives silence without a word; without the plugin every sale is silent, which is said once.
// The test runs with a sound server of its own whose only output is a null sink
// (tests/support/peers/sound/private-sound-server.sh), so that a sale's sound is really played.

#include "TestFiles.h"
#include "plugins/host/Plugins.h"

#include <QApplication>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QProcess>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A PCM WAV of silence, 8 kHz, 16 bit, mono.
QByteArray silentWav(quint32 samples = 1600)
{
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

// The streams the sound server is playing now, one line each.
QStringList sinkInputs()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0) {
        return {QStringLiteral("pactl failed")};
    }
    return QString::fromLocal8Bit(pactl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The plugin beside the test, as beside the program.
QStringList besideTheTest()
{
    return {QCoreApplication::applicationDirPath()};
}

// The effects of the plugin's sound that are under way.
QList<QSoundEffect*> pendingSounds(const PluginSaleSound& sound)
{
    auto* const owner = dynamic_cast<QObject*>(sound.loaded());
    return owner != nullptr ? owner->findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly) : QList<QSoundEffect*>();
}

} // namespace

class tst_SaleSound : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void missingFilePlaysNothingAndSaysNothing();
    void saleSoundIsPlayedOnTheSoundServer();
    void twoSalesStartTwoSounds();
    void unplayableFileEndsInSilence();
    void withoutThePluginSalesAreSilentAndSaySoOnce();

private:
    QString writeFile(const QString& name, const QByteArray& content);

    QTemporaryDir m_dir;
};

QString tst_SaleSound::writeFile(const QString& name, const QByteArray& content)
{
    const QString fileName = m_dir.filePath(name);
    ::writeFile(fileName, content);
    return fileName;
}

void tst_SaleSound::initTestCase()
{
    QVERIFY2(!QMediaDevices::defaultAudioOutput().isNull(),
             "no audio output: the test runs under tests/support/peers/sound/private-sound-server.sh");
}

void tst_SaleSound::missingFilePlaysNothingAndSaysNothing()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    Plugins plugins(besideTheTest());
    PluginSaleSound& sound = plugins.sound();
    sound.play(m_dir.filePath(QStringLiteral("cha-ching.wav")));
    QVERIFY(sound.loaded() != nullptr);
    QCOMPARE(pendingSounds(sound).size(), 0);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_SaleSound::saleSoundIsPlayedOnTheSoundServer()
{
    const QString wav = writeFile(QStringLiteral("long.wav"), silentWav(16000));
    QVERIFY(sinkInputs().isEmpty());
    Plugins plugins(besideTheTest());
    PluginSaleSound& sound = plugins.sound();
    sound.play(wav);
    QCOMPARE(pendingSounds(sound).size(), 1);
    auto* const effect = pendingSounds(sound).constFirst();
    QTRY_VERIFY_WITH_TIMEOUT(effect->isPlaying(), 10000);
    // The server plays it: a stream of this program on the null sink.
    QTRY_COMPARE_WITH_TIMEOUT(sinkInputs().size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pendingSounds(sound).size(), 0, 30000);
}

void tst_SaleSound::twoSalesStartTwoSounds()
{
    const QString wav = writeFile(QStringLiteral("cha-ching.wav"), silentWav());
    QVERIFY(!wav.isEmpty());
    Plugins plugins(besideTheTest());
    PluginSaleSound& sound = plugins.sound();
    sound.play(wav);
    sound.play(wav);
    // Each sale has its own effect, so the second does not cut the first short.
    QCOMPARE(pendingSounds(sound).size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(pendingSounds(sound).size(), 0, 30000);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_SaleSound::unplayableFileEndsInSilence()
{
    const QString wav = writeFile(QStringLiteral("broken.wav"), QByteArray("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    QVERIFY(!wav.isEmpty());
    Plugins plugins(besideTheTest());
    PluginSaleSound& sound = plugins.sound();
    sound.play(wav);
    QVERIFY(sound.loaded() != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(pendingSounds(sound).size(), 0, 30000);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_SaleSound::withoutThePluginSalesAreSilentAndSaySoOnce()
{
    const QString wav = writeFile(QStringLiteral("cha-ching.wav"), silentWav());
    Plugins plugins({m_dir.filePath(QStringLiteral("no-plugin-here"))});
    PluginSaleSound& sound = plugins.sound();
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Sales play no sound: the sound plugin tallivox-sound is in "
                                                        "none of .*/no-plugin-here, or does not load\\.$")));
    sound.play(wav);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    sound.play(wav);
    QVERIFY(sound.loaded() == nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(tst_SaleSound)
#include "tst_sale_sound.moc"
