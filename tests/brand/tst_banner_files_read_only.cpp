#include "ProcessSettings.h"
#include "TestFiles.h"

#include "base/AppFolder.h"
#include "brand/BannerRotation.h"
#include "brand/RURedizizEdizire.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

// The rotation runs from a timer: a data folder it cannot write to must leave it quietly with both files as they
// were. Root writes into a folder without write permission, so the folder is made read-only the way that holds for
// root too: a read-only bind mount over itself, in a mount namespace of this test's own.
class BannerFilesReadOnly : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void rotationLeavesBothFilesAsTheyWere_data();
    void rotationLeavesBothFilesAsTheyWere();

private:
    QString file(const char* name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

void BannerFilesReadOnly::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppFolderOverride(m_dir.path());
    writeFile(file("img.gif"), "earlier banner");
    writeFile(file("banner.htm"), "earlier page");

    const QByteArray folder = QFile::encodeName(m_dir.path());
    if (unshare(CLONE_NEWNS) != 0) {
        QSKIP(qPrintable(QStringLiteral("no private mount namespace here: %1").arg(std::strerror(errno))));
    }
    QVERIFY2(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, std::strerror(errno));
    QVERIFY2(mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) == 0, std::strerror(errno));
    m_mounted = true;
    QVERIFY2(mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0,
             std::strerror(errno));
    QFile probe(file("probe"));
    QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder is still writable");
}

void BannerFilesReadOnly::cleanupTestCase()
{
    if (m_mounted) {
        umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    ResetProcessSettings();
}

void BannerFilesReadOnly::rotationLeavesBothFilesAsTheyWere_data()
{
    QTest::addColumn<int>("bannerSize");
    QTest::newRow("a present banner: the image fails") << 500;
    QTest::newRow("no present banner: the page fails") << 1;
}

void BannerFilesReadOnly::rotationLeavesBothFilesAsTheyWere()
{
    QFETCH(int, bannerSize);
    RURedizizEdizire brand;
    brand.setBannerImage2(QByteArray(bannerSize, 'b'));
    for (int i = 0; i < 20; ++i) {
        QVERIFY(!WriteBannerFiles(brand, *QRandomGenerator::global()));
    }
    QCOMPARE(readFile(file("img.gif")), QByteArray("earlier banner"));
    QCOMPARE(readFile(file("banner.htm")), QByteArray("earlier page"));
}

QTEST_GUILESS_MAIN(BannerFilesReadOnly)
#include "tst_banner_files_read_only.moc"
