// The ad pane of the main window, shown natively: it appears only for a banner of the brand's own, below the
// branding box, with the window grown so that nothing is cut off; it shows the banner's image (moving where the
// image is an animated GIF) and leaves a minimised window alone; a click on the banner hands its escaped link to the
// user's browser. The rotation's files are written all the same.

#include "MainWindowFixture.h"
#include "OpenedUrls.h"
#include "TestFiles.h"

#include "base/AppFolder.h"
#include "ui/mainwindow/BannerPane.h"
#include "ui/mainwindow/BrandBox.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kWaitMs = 20000;
const QString kLink = QStringLiteral("https://acme.example/offer?from=\"banner\"&x=<3>");
// What a browser makes of that link: the characters an address may not hold, percent-escaped.
const QString kEscapedLink = QStringLiteral("https://acme.example/offer?from=%22banner%22&x=%3C3%3E");
const QColor kBannerColour(200, 30, 30);

QByteArray Picture(const QColor& colour, const char* format = "PNG")
{
    QImage image(468, 60, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray Banner()
{
    return Picture(kBannerColour);
}

// An animated GIF of two 4 by 4 frames, red then green, a tenth of a second each, looping. Qt writes no GIF, so the
// bytes are put together here; the pixels go uncompressed (a clear code before every two).
QByteArray TwoFrameGif()
{
    QByteArray gif("GIF89a");
    auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char(value >> 8));
    };
    word(4);
    word(4);
    gif.append(char(0x80)); // a global colour table of two entries
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray::fromHex("ff0000"
                                   "00ff00"));
    gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("03010000") + char(0));
    for (int colour = 0; colour < 2; ++colour) {
        gif.append(QByteArray::fromHex("21f904"));
        gif.append(char(0x04)); // kept: the next frame covers it whole
        word(10);
        gif.append(char(0));
        gif.append(char(0));
        gif.append(char(0x2c));
        word(0);
        word(0);
        word(4);
        word(4);
        gif.append(char(0));
        gif.append(char(2)); // the smallest code size: codes of 3 bits, clear 4, end 5
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        auto code = [&](int value) {
            bits |= quint32(value) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        for (int pixel = 0; pixel < 16; ++pixel) {
            if (pixel % 2 == 0) {
                code(4);
            }
            code(colour);
        }
        code(5);
        if (count > 0) {
            data.append(char(bits & 0xff));
        }
        gif.append(char(data.size()));
        gif.append(data);
        gif.append(char(0));
    }
    gif.append(char(0x3b));
    return gif;
}

QWidget* Pane(frmMain& window)
{
    return window.findChild<QWidget*>(QStringLiteral("wbAd"));
}

QColor ShownAt(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

class AdPane final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void theProgramsOwnBrandMakesNoPane();
    void windowGrowsToShowTheBannerBelowTheBrandingBox();
    void animatedBannerMovesWhileItShows();
    void rotationWhileMinimisedWritesTheFilesAndLeavesTheWindowAlone();
    void clickOnTheBannerOpensItsEscapedLinkInTheUsersBrowser();

private:
    // A window whose brand has one banner of its own, the third, with a link that needs escaping.
    void setUpBrandedWindow(MainWindowFixture& f, const QByteArray& banner = Banner());
    // Runs the window's set-up, which shows the first banner, and shows the window.
    void loadAndShow(MainWindowFixture& f);
};

void AdPane::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void AdPane::setUpBrandedWindow(MainWindowFixture& f, const QByteArray& banner)
{
    f.brand.setProgramName(QStringLiteral("Acme Sales Monitor"));
    f.brand.setCompanyName(QStringLiteral("Acme Marketing"));
    f.brand.setBannerImage3(banner);
    f.brand.setBannerImage5(QByteArray("GIF")); // three bytes: never shown
    f.brand.setBannerDestination(3, kLink);
    f.addAccount(QStringLiteral("Main Store"), 100, 310.25, 4120.50);
    f.addAccount(QStringLiteral("Ebook Partners"), 50, 95, 1875);
}

void AdPane::loadAndShow(MainWindowFixture& f)
{
    frmMain& window = f.window();
    window.Load();
    QVERIFY(Pane(window) != nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void AdPane::theProgramsOwnBrandMakesNoPane()
{
    MainWindowFixture f;
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    f.clock.advanceMinutes(3);

    // The rotation still writes its page, linking one of the five destinations, and nothing more.
    QVERIFY(readFile(AppFolder() + QStringLiteral("banner.htm")).contains("href=\"http://\""));
    QCOMPARE(window.findChild<QWidget*>(QStringLiteral("picAd")), nullptr);
    QCOMPARE(window.centralWidget()->size(), QSize(594, 322));
}

void AdPane::windowGrowsToShowTheBannerBelowTheBrandingBox()
{
    MainWindowFixture f;
    setUpBrandedWindow(f);
    loadAndShow(f);
    frmMain& window = f.window();
    QWidget* pane = Pane(window);
    // The files the pane shows, as the banner page has them.
    QCOMPARE(readFile(AppFolder() + QStringLiteral("img.gif")), Banner());
    QVERIFY(readFile(AppFolder() + QStringLiteral("banner.htm")).contains("src=\"img.gif\""));

    // From top to bottom: the list, the totals strip, the branding box, then the pane, all inside the client area.
    QWidget* client = window.centralWidget();
    QWidget* picAd = window.findChild<QWidget*>(QStringLiteral("picAd"));
    auto* brandBox = window.findChild<BrandBox*>();
    QVERIFY(picAd != nullptr && brandBox != nullptr);
    QVERIFY(picAd->isVisible());
    QCOMPARE(picAd->size(), QSize(469, 62));
    QCOMPARE(pane->geometry(), QRect(0, 0, 469, 62));
    const QList<QWidget*> topToBottom = {window.lstSales(), window.totals(), brandBox, picAd};
    for (qsizetype i = 0; i < topToBottom.size(); ++i) {
        QWidget* part = topToBottom[i];
        QVERIFY2(client->rect().contains(part->geometry()), qPrintable(part->objectName()));
        if (i > 0) {
            QVERIFY2(part->geometry().top() >= topToBottom[i - 1]->geometry().bottom(), qPrintable(part->objectName()));
        }
    }
    QVERIFY(picAd->geometry().top() > brandBox->geometry().bottom());
    QCOMPARE(client->height(), picAd->geometry().bottom() + 1 + 8);
    QCOMPARE(picAd->geometry().center().x(), brandBox->geometry().center().x());
    // The branding lines stay whole in view.
    for (QLabel* line : {brandBox->lblBrand(), brandBox->lblBrand2()}) {
        QVERIFY(line->isVisible());
        QVERIFY(client->rect().contains(QRect(line->mapTo(client, QPoint(0, 0)), line->size())));
    }
    // The image at its own size from the top left corner, on white as the page has it.
    QCOMPARE(ShownAt(pane, QPoint(0, 0)), kBannerColour);
    QCOMPARE(ShownAt(pane, QPoint(467, 59)), kBannerColour);
    QCOMPARE(ShownAt(pane, QPoint(468, 61)), QColor(Qt::white));
    QVERIFY(!window.wbAd()->isAnimated());

    // A notice that comes later goes between the branding box and the pane, and the window grows by it.
    const QRect paneBefore = picAd->geometry();
    window.setNotice(Notice::Keychain, QStringLiteral("Passwords are kept in the project file: no keychain answered."));
    QVERIFY(window.notice()->geometry().top() > brandBox->geometry().bottom());
    QVERIFY(picAd->geometry().top() > window.notice()->geometry().bottom());
    QCOMPARE(picAd->geometry().size(), paneBefore.size());
    QCOMPARE(client->height(), picAd->geometry().bottom() + 1 + 8);
    window.setNotice(Notice::Keychain, QString());
    QCOMPARE(picAd->geometry(), paneBefore);

    const QString file = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("main-window-banner.png"));
    QVERIFY(window.grab().save(file));
    qInfo("main window with its banner rendered to %s", qPrintable(file));
}

void AdPane::animatedBannerMovesWhileItShows()
{
    MainWindowFixture f;
    setUpBrandedWindow(f, TwoFrameGif());
    loadAndShow(f);
    BannerPane* pane = f.window().wbAd();
    QVERIFY(pane->isAnimated());
    QMovie* movie = pane->movie();
    QVERIFY(movie != nullptr);
    QCOMPARE(movie->frameCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(movie->state(), QMovie::Running, kWaitMs);
    QSet<QRgb> shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            shown.insert(ShownAt(pane, QPoint(1, 1)).rgb());
            return shown.contains(QColor(Qt::red).rgb()) && shown.contains(QColor(Qt::green).rgb());
        }(),
        kWaitMs);

    // In the tray nobody sees it: it stops, so that its frames wake nothing, and goes on when the window is back.
    f.window().showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(f.window().inTray(), kWaitMs);
    QCOMPARE(movie->state(), QMovie::NotRunning);
    f.tray.release();
    QTRY_VERIFY_WITH_TIMEOUT(f.window().isVisible() && !f.window().inTray(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(movie->state(), QMovie::Running, kWaitMs);
}

void AdPane::rotationWhileMinimisedWritesTheFilesAndLeavesTheWindowAlone()
{
    MainWindowFixture f;
    setUpBrandedWindow(f);
    loadAndShow(f);
    frmMain& window = f.window();
    BannerPane* pane = window.wbAd();
    const QSize size = window.size();

    // The pane shows a picture of the test's own, so that a banner shown anew would change what it shows.
    QTemporaryDir other;
    const QString marker = other.filePath(QStringLiteral("marker.png"));
    writeFile(marker, Picture(Qt::blue));
    pane->showBanner(marker, QStringLiteral("https://marker.example/"));
    QCOMPARE(ShownAt(pane, QPoint(5, 5)), QColor(Qt::blue));

    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(window.inTray(), kWaitMs);
    QVERIFY(QFile::remove(AppFolder() + QStringLiteral("banner.htm")));
    QVERIFY(QFile::remove(AppFolder() + QStringLiteral("img.gif")));
    f.clock.advanceMinutes(1);
    QCOMPARE(readFile(AppFolder() + QStringLiteral("img.gif")), Banner());
    QVERIFY(readFile(AppFolder() + QStringLiteral("banner.htm")).contains("&quot;banner&quot;"));
    QCOMPARE(window.size(), size);
    QCOMPARE(ShownAt(pane, QPoint(5, 5)), QColor(Qt::blue));
    QCOMPARE(pane->escapedLink(), QStringLiteral("https://marker.example/"));

    // Back on the desktop, the next minute's banner is shown again.
    f.tray.release();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && !window.inTray(), kWaitMs);
    f.clock.advanceMinutes(1);
    QCOMPARE(ShownAt(pane, QPoint(5, 5)), kBannerColour);
    QCOMPARE(pane->escapedLink(), kEscapedLink);
    QCOMPARE(window.size(), size);
}

void AdPane::clickOnTheBannerOpensItsEscapedLinkInTheUsersBrowser()
{
    MainWindowFixture f;
    setUpBrandedWindow(f);
    loadAndShow(f);
    QWidget* pane = Pane(f.window());
    OpenedUrls opened;
    // Beside the image, in the pane's white margin, is no link.
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(468, 61));
    QVERIFY(opened.urls().isEmpty());
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(opened.urls().size(), 1);
    QCOMPARE(opened.urls().first().toString(QUrl::FullyEncoded), kEscapedLink);
    QCOMPARE(opened.urls().first(), QUrl(kLink));
    // Another button opens nothing.
    QTest::mouseClick(pane, Qt::RightButton, {}, QPoint(100, 30));
    QCOMPARE(opened.urls().size(), 1);
}

QTEST_MAIN(AdPane)

#include "tst_ad_pane.moc"
