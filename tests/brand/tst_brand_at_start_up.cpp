/*
 * Checks how a brand reaches the program at start-up. Creating a brand reads the licence text
 * through ShippedFilePath, and LoadShippedBrand then loads default.brn, from the data folder when
 * one lies there. The tests also check the brand and sound files the project ships. Finally, they
 * start copies of the built program with a missing, damaged, empty or foreign brand file, and each
 * copy must start up and then stop on SIGTERM with exit code 0. init points the app folder at a
 * fresh temporary folder for every test, and cleanup undoes the override.
 */
#include "BrandSnapshot.h"
#include "ProcessSettings.h"
#include "ProgramProcess.h"
#include "TestFiles.h"

#include "base/AppFolder.h"
#include "base/TextFiles.h"
#include "brand/RURedizizEdizire.h"
#include "brand/ShippedBrand.h"
#include "brand/WindowTitle.h"
#include "platform/Hosts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>

namespace {

QString asset(const char* name)
{
    // TALLIVOX_ASSETS_DIR comes from the build; each asset name is joined to it with a slash.
    return QStringLiteral(TALLIVOX_ASSETS_DIR "/") + QLatin1String(name);
}

} // namespace

// This test runs from a folder of its own, so that no shipped file lies beside it.
class BrandAtStartUp : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutBrandFileTheCreationValuesStay();
    void brandAndLicenceInTheDataFolderAreUsed();
    void shippedBrandIsTheProgramsOwn();
    void shippedSoundIsShortUncompressedWav();
    void programStartsAndEndsNormally_data();
    void programStartsAndEndsNormally();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void BrandAtStartUp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SetAppFolderOverride(m_dir->path());
}

void BrandAtStartUp::cleanup()
{
    ResetProcessSettings();
}

void BrandAtStartUp::withoutBrandFileTheCreationValuesStay()
{
    // An installed brand file would be found and would change the values, so the test cannot run
    // there.
    if (QFile::exists(QStringLiteral(TALLIVOX_INSTALL_DATADIR "/default.brn"))) {
        QSKIP("an installed copy's brand file is in the install's data folder");
    }
    // No brand file may lie beside the test binary either.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/default.brn")));

    RURedizizEdizire brand(ShippedFilePath(QStringLiteral("default.txt")));
    LoadShippedBrand(brand);
    // Comparing against a freshly created brand shows that nothing was loaded.
    QCOMPARE(BrandSnapshot(brand), BrandSnapshot(RURedizizEdizire()));
    QCOMPARE(brand.MasterMenuCaption(), QStringLiteral("Other Tools"));
    QCOMPARE(brand.Dirty(), false);
    // The title is the program name, the version, and "From" followed by the company name, which
    // is empty here.
    QCOMPARE(WindowTitle(brand), QStringLiteral("Tallivox - v 1.0.3 - From "));
}

void BrandAtStartUp::brandAndLicenceInTheDataFolderAreUsed()
{
    RURedizizEdizire distributor;
    distributor.setProgramName(QStringLiteral("Acme Sales Watch"));
    distributor.setCompanyName(QStringLiteral("Acme Ltd"));
    QVERIFY(distributor.SaveToXML(AppFolder() + QStringLiteral("default.brn")));
    // The licence file is written with LF line ends.
    writeFile(AppFolder() + QStringLiteral("default.txt"), "Terms\nof use\n");

    RURedizizEdizire brand(ShippedFilePath(QStringLiteral("default.txt")));
    // The licence is read at creation with each line end turned into CR LF and the final line
    // break dropped.
    QCOMPARE(brand.LicenseAgreement(), QStringLiteral("Terms\r\nof use"));
    LoadShippedBrand(brand);
    QCOMPARE(WindowTitle(brand), QStringLiteral("Acme Sales Watch - v 1.0.3 - From Acme Ltd"));
    // The brand remembers the path of the file it loaded.
    QCOMPARE(brand.ProjectFileName(), AppFolder() + QStringLiteral("default.brn"));
    // The brand file carries its own licence text, which replaces the one read at creation.
    QCOMPARE(brand.LicenseAgreement(), QString());
}

void BrandAtStartUp::shippedBrandIsTheProgramsOwn()
{
    RURedizizEdizire brand;
    brand.LoadFromXML(asset("default.brn"));
    QCOMPARE(brand.ProgramName(), QStringLiteral("Tallivox"));
    // The project distributes its own copy: the title and the About box name it, and its line leads to its site.
    QCOMPARE(brand.CompanyName(), QStringLiteral("the Tallivox project"));
    // The company line points at the host named by kMakerWebHost, over HTTPS.
    QCOMPARE(brand.CompanyURL(), QStringLiteral("https://%1/").arg(QLatin1String(kMakerWebHost)));
    QCOMPARE(brand.MasterMenuCaption(), QString());
    // Every menu caption, from 1 to kMenuEntries, is empty in the shipped brand.
    for (qint32 n = 1; n <= RURedizizEdizire::kMenuEntries; ++n) {
        QCOMPARE(brand.MenuCaption(n), QString());
    }
    // Fewer than four bytes: no banner and no logo to show.
    for (const QByteArray& image : {brand.BannerImage1(), brand.BannerImage2(), brand.BannerImage3(),
                                    brand.BannerImage4(), brand.BannerImage5(), brand.CompanyLogo()}) {
        QVERIFY(image.size() < 4);
    }
    QCOMPARE(brand.ProgramIcon(), readFile(asset("tallivox.ico")));
    QCOMPARE(brand.SalesIcon(), readFile(asset("sales.ico")));
    // The two icons come from different files and must not be the same image.
    QVERIFY(brand.ProgramIcon() != brand.SalesIcon());
    QVERIFY(!brand.LicenseAgreement().isEmpty());
    // The shipped brand's licence must equal the shipped licence file as ReadTextFile reads it.
    QCOMPARE(brand.LicenseAgreement(), ReadTextFile(asset("default.txt")));
    QCOMPARE(WindowTitle(brand), QStringLiteral("Tallivox - v 1.0.3 - From the Tallivox project"));
}

void BrandAtStartUp::shippedSoundIsShortUncompressedWav()
{
    const QByteArray wav = readFile(asset("cha-ching.wav"));
    // The file must be longer than 44 bytes, the size of a standard PCM header alone.
    QVERIFY(wav.size() > 44);
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));
    // The RIFF size field counts every byte after the "RIFF" tag and the size field itself, which
    // is the file size minus 8.
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));

    quint16 format = 0;
    quint32 byteRate = 0;
    qint64 dataBytes = -1;
    // Chunks start after the 12-byte RIFF header. The loop stops once fewer than 8 bytes remain
    // for a chunk's id and size.
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        if (id == "fmt ") {
            // In the fmt chunk, the format tag sits right after the 8-byte chunk header. The byte
            // rate sits 8 bytes further on, after the channel count and the sample rate.
            format = qFromLittleEndian<quint16>(wav.constData() + at + 8);
            byteRate = qFromLittleEndian<quint32>(wav.constData() + at + 16);
        } else if (id == "data") {
            dataBytes = size;
            // The data chunk must fit inside the file.
            QVERIFY(at + 8 + size <= wav.size());
        }
        // A chunk of odd size is followed by one pad byte, so the next chunk starts at an even
        // offset.
        at += 8 + size + (size % 2);
    }
    QCOMPARE(format, quint16(1)); // PCM
    QVERIFY(byteRate > 0);
    QVERIFY(dataBytes > 0);
    // The duration is the data bytes divided by the bytes per second. For example, 44100 bytes at
    // 88200 bytes per second is 0.5 s, inside the 0.3 to 2 s window.
    const double seconds = double(dataBytes) / byteRate;
    QVERIFY2(seconds > 0.3 && seconds < 2.0, qPrintable(QString::number(seconds)));
}

void BrandAtStartUp::programStartsAndEndsNormally_data()
{
    QTest::addColumn<QByteArray>("brandFile");
    QTest::newRow("no brand file") << QByteArray();
    // These rows give a cut-off file, a root element with nothing in it, and a file with a
    // different root element. None of them may stop the program from starting.
    QTest::newRow("damaged brand file") << QByteArray("<CBBranderDefinition><ProgramName>Cut");
    QTest::newRow("brand file without values or images") << QByteArray("<CBBranderDefinition/>");
    QTest::newRow("brand file of another kind")
        << QByteArray("<project><ProgramIcon binary=\"1\">!!</ProgramIcon></project>");
}

void BrandAtStartUp::programStartsAndEndsNormally()
{
    QFETCH(QByteArray, brandFile);
    // A copy of the program in a folder of its own, so that the build's shipped brand beside it is not found.
    QTemporaryDir programDir;
    QVERIFY(programDir.isValid());
    const QString program = programDir.filePath(QStringLiteral("tallivox"));
    // builtProgram gives the path of the program that the build made.
    QVERIFY(QFile::copy(ProgramProcess::builtProgram(), program));

    ProgramProcess process;
    process.setProgram(program);
    // A null array means no brand file is written at all.
    if (!brandFile.isNull()) {
        writeFile(process.dataFile(QStringLiteral("default.brn")), brandFile);
    }
    QVERIFY(process.start());
    // If the program never becomes ready, its standard error is shown as the failure message.
    QVERIFY2(process.waitUntilReady(), process.standardError().constData());
    // SIGTERM must end the program with exit code 0.
    QCOMPARE(process.stopWith(SIGTERM), 0);
}

QTEST_GUILESS_MAIN(BrandAtStartUp)
#include "tst_brand_at_start_up.moc"
