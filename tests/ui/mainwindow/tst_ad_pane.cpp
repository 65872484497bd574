// The ad pane of the main window on the real web-view plugin, offscreen: it appears only for a banner of the brand's
// own, below the branding box, with the window grown so that nothing is cut off; a minimised window is left alone;
// a click on the banner goes to the user's browser.

#include "Loopback.h"
#include "MainWindowFixture.h"
#include "OpenedUrls.h"
#include "TestFiles.h"

#include "app/ApplicationArguments.h"
#include "app/WebEngineArguments.h"
#include "base/AppFolder.h"
#include "platform/ConnectionSettings.h"
#include "platform/system/ProcessUser.h"
#include "plugins/api/AdView.h"
#include "ui/mainwindow/BrandBox.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

constexpr int kWaitMs = 20000;
const QString kLink = QStringLiteral("https://acme.example/offer?from=\"banner\"&x=<3>");
const QColor kBannerColour(200, 30, 30);

QByteArray Banner()
{
    QImage image(468, 60, QImage::Format_RGB32);
    image.fill(kBannerColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Whether a library whose name holds `part` is mapped into this process.
bool LibraryLoaded(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

QWidget* Pane(frmMain& window)
{
    return window.findChild<QWidget*>(QStringLiteral("wbAd"));
}

} // namespace

class AdPane final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // First: the plugin must not have been loaded in this process before it.
    void theProgramsOwnBrandLoadsNoWebViews();
    void withoutThePluginTheWindowKeepsItsSize();
    void windowGrowsToShowTheBannerBelowTheBrandingBox();
    void rotationWhileMinimisedWritesTheFilesAndLeavesTheWindowAlone();
    void clickOnTheBannerOpensItsLinkInTheUsersBrowser();

private:
    // A window whose brand has one banner of its own, the third, with a link that needs escaping.
    void setUpBrandedWindow(MainWindowFixture& f);
    // Runs the window's set-up and waits until the pane has shown the banner page.
    void loadAndWaitForTheBanner(MainWindowFixture& f);
};

void AdPane::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void AdPane::setUpBrandedWindow(MainWindowFixture& f)
{
    f.brand.setProgramName(QStringLiteral("Acme Sales Monitor"));
    f.brand.setCompanyName(QStringLiteral("Acme Marketing"));
    f.brand.setBannerImage3(Banner());
    f.brand.setBannerImage5(QByteArray("GIF")); // three bytes: never shown
    f.brand.setBannerDestination(3, kLink);
    f.addAccount(QStringLiteral("Main Store"), 100, 310.25, 4120.50);
    f.addAccount(QStringLiteral("Ebook Partners"), 50, 95, 1875);
}

void AdPane::loadAndWaitForTheBanner(MainWindowFixture& f)
{
    frmMain& window = f.window();
    window.Load();
    QWidget* pane = Pane(window);
    QVERIFY(pane != nullptr);
    QSignalSpy loaded(pane, SIGNAL(loadFinished(bool)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(loaded.count() > 0 || loaded.wait(kWaitMs));
    QCOMPARE(loaded.constLast().constFirst().toBool(), true);
}

void AdPane::theProgramsOwnBrandLoadsNoWebViews()
{
    // The program links no web engine; it comes only with the plugin (this test links it for its own checks).
    QVERIFY(!LibraryLoaded("tallivox-webviews"));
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
    QVERIFY(!LibraryLoaded("tallivox-webviews"));
}

void AdPane::withoutThePluginTheWindowKeepsItsSize()
{
    ProgramSetup nowhere = MainWindowFixture::Setup();
    nowhere.pluginFolders = QStringList{QDir::tempPath() + QStringLiteral("/no-plugin-here")};
    MainWindowFixture f(nowhere);
    setUpBrandedWindow(f);
    f.window().Load();
    QCOMPARE(f.window().findChild<QWidget*>(QStringLiteral("picAd")), nullptr);
    QCOMPARE(f.window().centralWidget()->size(), QSize(594, 322));
    QCOMPARE(readFile(AppFolder() + QStringLiteral("img.gif")), Banner());
}

void AdPane::windowGrowsToShowTheBannerBelowTheBrandingBox()
{
    MainWindowFixture f;
    setUpBrandedWindow(f);
    loadAndWaitForTheBanner(f);
    frmMain& window = f.window();
    QWidget* pane = Pane(window);
    QCOMPARE(pane->property("url").toUrl(), QUrl::fromLocalFile(AppFolder() + QStringLiteral("banner.htm")));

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

    // As root the engine runs without its sandbox, and the notice line says so, between the branding box and the
    // pane. A notice that comes later goes there too, and the window grows by it.
    const QString rootNotice = window.notice()->text();
    QCOMPARE(rootNotice.contains(QLatin1String("sandbox")), RunningAsRoot());
    window.setNotice(Notice::WebViews, QString());
    const QRect paneBefore = picAd->geometry();
    window.setNotice(Notice::Keychain, QStringLiteral("Passwords are kept in the project file: no keychain answered."));
    QVERIFY(window.notice()->geometry().top() > brandBox->geometry().bottom());
    QVERIFY(picAd->geometry().top() > window.notice()->geometry().bottom());
    QCOMPARE(picAd->geometry().size(), paneBefore.size());
    QCOMPARE(client->height(), picAd->geometry().bottom() + 1 + 8);
    window.setNotice(Notice::Keychain, QString());
    QCOMPARE(picAd->geometry(), paneBefore);
    window.setNotice(Notice::WebViews, rootNotice);

    const QString file = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("main-window-banner.png"));
    QVERIFY(window.grab().save(file));
    qInfo("main window with its banner rendered to %s", qPrintable(file));
}

void AdPane::rotationWhileMinimisedWritesTheFilesAndLeavesTheWindowAlone()
{
    MainWindowFixture f;
    setUpBrandedWindow(f);
    loadAndWaitForTheBanner(f);
    frmMain& window = f.window();
    QWidget* pane = Pane(window);
    const QSize size = window.size();

    // The pane shows a page of the test's own, so that a load of the banner page would change its address.
    QTemporaryDir other;
    const QString marker = other.filePath(QStringLiteral("marker.htm"));
    writeFile(marker, "<html><body>marker</body></html>");
    QSignalSpy markerLoaded(pane, SIGNAL(loadFinished(bool)));
    window.wbAd()->showLocalPage(marker);
    QVERIFY(markerLoaded.wait(kWaitMs));
    QCOMPARE(pane->property("url").toUrl(), QUrl::fromLocalFile(marker));

    window.showMinimized();
    QTRY_VERIFY_WITH_TIMEOUT(window.inTray(), kWaitMs);
    QSignalSpy started(pane, SIGNAL(loadStarted()));
    QVERIFY(QFile::remove(AppFolder() + QStringLiteral("banner.htm")));
    QVERIFY(QFile::remove(AppFolder() + QStringLiteral("img.gif")));
    f.clock.advanceMinutes(1);
    QCOMPARE(readFile(AppFolder() + QStringLiteral("img.gif")), Banner());
    QVERIFY(readFile(AppFolder() + QStringLiteral("banner.htm")).contains("&quot;banner&quot;"));
    QCOMPARE(window.size(), size);
    // The barrier: a round trip to the page's renderer, asked for after the minute; a load the minute had asked for
    // would have started before the answer comes.
    bool answered = false;
    qobject_cast<QWebEngineView*>(pane)->page()->toHtml([&answered](const QString&) { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, kWaitMs);
    QCOMPARE(started.count(), 0);
    QCOMPARE(pane->property("url").toUrl(), QUrl::fromLocalFile(marker));
    started.clear();

    // Back on the desktop, the next minute's banner is shown again.
    f.tray.release();
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && !window.inTray(), kWaitMs);
    f.clock.advanceMinutes(1);
    QVERIFY(started.count() > 0 || started.wait(kWaitMs));
    QCOMPARE(window.size(), size);
}

void AdPane::clickOnTheBannerOpensItsLinkInTheUsersBrowser()
{
    MainWindowFixture f;
    setUpBrandedWindow(f);
    loadAndWaitForTheBanner(f);
    QWidget* pane = Pane(f.window());
    OpenedUrls opened;
    QWidget* surface = pane->focusProxy() != nullptr ? pane->focusProxy() : pane;
    // The engine may take a moment after loading before it answers input.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, 30));
            return !opened.urls().isEmpty();
        }(),
        kWaitMs);
    QCOMPARE(opened.urls().first(), QUrl(kLink));
    QCOMPARE(pane->property("url").toUrl(), QUrl::fromLocalFile(AppFolder() + QStringLiteral("banner.htm")));
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    InstallCatchAllMapping();
    // The engine gets exactly what the program would give it: the mappings, and no sandbox as root.
    ApplicationArguments arguments(argc, argv, WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));
    QApplication application(arguments.argc(), arguments.argv());
    AdPane test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ad_pane.moc"
