/*
 * Loads the shipped default.brn into a RURedizizEdizire once for the whole case, with the app
 * folder pointed at a temporary folder so every WriteImageFile call lands there, and resets
 * process settings at the end. For each of the program and sales icons, the bytes are written to
 * img.gif. A reader deciding by content must then see an ico with square frames at every listed
 * size. QIcon must load it with the 16 and 256 pixel sizes and a filled centre. A last test
 * renders both icons at 32 pixels and requires most pixels to differ clearly in colour.
 */
#include "ProcessSettings.h"

#include "base/AppFolder.h"
#include "brand/RURedizizEdizire.h"
#include "brand/WriteImageFile.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <set>

// The shipped brand's icons reach the window through the scratch file "img.gif": they must load as icons by what
// the file holds, not by its name.
class ShippedIcons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void iconLoadsByContentFromImgGif_data();
    void iconLoadsByContentFromImgGif();
    void programAndSalesIconsLookDifferent();

private:
    // One folder serves every test in the case, so each write replaces the same img.gif.
    QTemporaryDir m_dir;
    RURedizizEdizire m_brand;
};

void ShippedIcons::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SetAppFolderOverride(m_dir.path());
    m_brand.LoadFromXML(QStringLiteral(TALLIVOX_ASSETS_DIR "/default.brn"));
}

void ShippedIcons::cleanupTestCase()
{
    ResetProcessSettings();
}

void ShippedIcons::iconLoadsByContentFromImgGif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("program icon") << m_brand.ProgramIcon();
    QTest::newRow("sales icon") << m_brand.SalesIcon();
}

void ShippedIcons::iconLoadsByContentFromImgGif()
{
    QFETCH(QByteArray, bytes);
    const QString path = WriteImageFile(bytes);
    QVERIFY(path.endsWith(QLatin1String("/img.gif")));

    QImageReader reader(path);
    // Without this the reader could go by the .gif suffix; with it, the format reported is the one
    // the bytes hold.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), QByteArray("ico"));
    std::set<int> sizes;
    // do/while because the current frame is read before any jump; jumpToNextImage returns false
    // after the last frame.
    do {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        sizes.insert(image.width());
    } while (reader.jumpToNextImage());
    // The set keeps one entry per width, so count() is 1 whenever at least one frame of that size
    // was read; extra frames of a size still pass.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.count(size) == 1, qPrintable(QString::number(size)));
    }

    QIcon icon;
    // QIcon gets the same .gif-named path; the size checks below pass only if it finds the ico
    // frames inside.
    icon.addFile(path);
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    QCOMPARE(small.size(), QSize(16, 16));
    QVERIFY(qAlpha(small.pixel(8, 8)) > 200); // drawn to the middle, not an empty frame
}

void ShippedIcons::programAndSalesIconsLookDifferent()
{
    QIcon program;
    program.addFile(WriteImageFile(m_brand.ProgramIcon()));
    QIcon sales;
    sales.addFile(WriteImageFile(m_brand.SalesIcon()));
    // Converted to ARGB32 so pixel() returns comparable values whatever format each pixmap came
    // back in.
    const QImage a = program.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = sales.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(a.size(), QSize(32, 32));
    QCOMPARE(b.size(), QSize(32, 32));
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // Sum of absolute channel differences, alpha ignored; above 90 counts. Example:
            // (200,40,40) against (160,40,100) gives 40+0+60 = 100, which counts.
            if (qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 90) {
                ++differing;
            }
        }
    }
    // More than half of the 1024 pixels, so at least 513, must differ; the count is printed on
    // failure.
    QVERIFY2(differing > 32 * 32 / 2, qPrintable(QString::number(differing)));
}

QTEST_MAIN(ShippedIcons)
#include "tst_shipped_icons.moc"
