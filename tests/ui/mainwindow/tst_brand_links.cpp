/*
 * Checks that brand-supplied link targets reach the user's browser only when they are web or mail
 * addresses, and checks which address each brand link opens. OpenWithShell is probed directly with
 * a table of targets. The main-window cases build a brand through MainWindowFixture, call Load,
 * then fire menu actions, label clicks or F12. Each case reads the addresses that an OpenedUrls
 * object recorded while it existed.
 */
#include "MainWindowFixture.h"
#include "OpenedUrls.h"

#include "platform/Hosts.h"
#include "ui/desktop/OpenWithShell.h"
#include "ui/mainwindow/BrandBox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

// Assembled from kMakerWebHost, so initTestCase pins the whole address; a changed host or path
// fails there before any click test runs.
const QUrl kCustomBrandingPage(QStringLiteral("https://") + QLatin1String(kMakerWebHost) +
                               QStringLiteral("/tallivox/custom-branding.asp"));

void ClickOn(QWidget* widget)
{
    // Clicking at the centre keeps the press inside the label, whatever size the layout gives it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

class BrandLinks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void onlyWebAndMailAddressesAreOpened_data();
    void onlyWebAndMailAddressesAreOpened();
    void toolsMenuEntryOpensItsOwnDestination();
    void brandLinksOpenTheCustomBrandingPageWhateverTheBrand_data();
    void brandLinksOpenTheCustomBrandingPageWhateverTheBrand();
};

void BrandLinks::initTestCase()
{
    UseTemporaryDataFolder();
    QCOMPARE(kCustomBrandingPage.toString(), QStringLiteral("https://www.tallivox.com/tallivox/custom-branding.asp"));
}

void BrandLinks::onlyWebAndMailAddressesAreOpened_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opened");
    // Only http, https and mailto are opened, whatever the case of the scheme; paths, program
    // names, command lines, other schemes and the empty string all open nothing.
    QTest::newRow("http") << "http://www.example.com/tools?a=1&b=2" << true;
    QTest::newRow("https") << "https://www.example.com/" << true;
    QTest::newRow("upper-case scheme") << "HTTPS://www.example.com/" << true;
    QTest::newRow("mail link") << "mailto:sales@example.com?subject=Hello" << true;
    QTest::newRow("file address") << "file:///bin/sh" << false;
    QTest::newRow("absolute path") << "/usr/bin/xterm" << false;
    QTest::newRow("program name") << "calc.exe" << false;
    QTest::newRow("command line") << "sh -c 'touch /tmp/owned'" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
    QTest::newRow("ftp") << "ftp://ftp.example.com/file" << false;
    QTest::newRow("empty") << "" << false;
}

void BrandLinks::onlyWebAndMailAddressesAreOpened()
{
    QFETCH(QString, target);
    QFETCH(bool, opened);
    OpenedUrls urls;
    OpenWithShell(target);
    // An allowed target is recorded once and unchanged; a refused one leaves the list empty.
    QCOMPARE(urls.urls().size(), opened ? 1 : 0);
    if (opened) {
        QCOMPARE(urls.urls().first(), QUrl(target));
    }
}

void BrandLinks::toolsMenuEntryOpensItsOwnDestination()
{
    MainWindowFixture f;
    f.brand.setMenuCaption(2, QStringLiteral("Keyword Tool"));
    f.brand.setMenuCaption(5, QStringLiteral("Ad &Builder"));
    for (int n = 1; n <= 10; ++n) {
        f.brand.setMenuDestination(n, QStringLiteral("https://tools.example/%1").arg(n));
    }
    // Entry 3 keeps no caption, so it stays hidden even though it now carries a file address.
    f.brand.setMenuDestination(3, QStringLiteral("file:///usr/bin/xterm"));
    frmMain& window = f.window();
    window.Load();

    QList<QAction*> shown;
    for (QAction* entry : window.menus().mnuCustom->actions()) {
        if (entry->isVisible()) {
            shown << entry;
        }
    }
    // Only captions 2 and 5 are set, so exactly two entries show, in menu order: shown[0] is entry
    // 2 and shown[1] is entry 5.
    QCOMPARE(shown.size(), 2);
    OpenedUrls urls;
    // Triggering them in reverse means the expected order 5, then 2 proves that each action opens
    // its own destination rather than one fixed by its position.
    shown[1]->trigger();
    shown[0]->trigger();
    // A brand with a file in its menu (only a hidden entry could carry it here) gets nothing opened either.
    window.menus().mnuCustomItem[2]->trigger();
    QCOMPARE(urls.urls(), (QList<QUrl>{QUrl(QStringLiteral("https://tools.example/5")),
                                       QUrl(QStringLiteral("https://tools.example/2"))}));
}

void BrandLinks::brandLinksOpenTheCustomBrandingPageWhateverTheBrand_data()
{
    QTest::addColumn<bool>("branded");
    QTest::newRow("the program's own brand") << false;
    QTest::newRow("a distributor's brand") << true;
}

void BrandLinks::brandLinksOpenTheCustomBrandingPageWhateverTheBrand()
{
    QFETCH(bool, branded);
    MainWindowFixture f;
    // The distributor's company address, banner links and emptied master menu caption must not
    // redirect the brand links.
    if (branded) {
        f.brand.setProgramName(QStringLiteral("Acme Monitor"));
        f.brand.setCompanyURL(QStringLiteral("https://acme.example/"));
        for (int n = 1; n <= 6; ++n) {
            f.brand.setBannerDestination(n, QStringLiteral("https://acme.example/banner"));
        }
        f.brand.setMasterMenuCaption(QString());
    }
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    auto* box = window.findChild<BrandBox*>();
    QVERIFY(box);
    OpenedUrls urls;
    ClickOn(box->lblBrand());
    ClickOn(box->lblBrand2());
    QCOMPARE(window.menus().mnuBrandMe->text(), QStringLiteral("&Brand This Software"));
    QTest::keyClick(&window, Qt::Key_F12);
    // Two label clicks and the F12 key give three opens, each of the same custom branding page.
    QCOMPARE(urls.urls(), QList<QUrl>(3, kCustomBrandingPage));
}

QTEST_MAIN(BrandLinks)
#include "tst_brand_links.moc"
