// The account viewer's window as it opens, before any page: a fixed single border with a close box only, the design's
// size with a strip for its button, a light grey background, its own icon (not the brand's), and the browser over the
// design's client area. Then, with every host sent to a closed loopback port: Esc closes it wherever the focus is, and
// "Open in Browser" hands the address shown to the user's browser.

#include "OpenedUrls.h"

#include "platform/ConnectionSettings.h"
#include "platform/system/ProcessUser.h"
#include "ui/widgets/Twips.h"
#include "viewer/ApplicationArguments.h"
#include "viewer/WebEngineArguments.h"
#include "viewer/WebEngineBrowserView.h"
#include "viewer/frmViewAccount.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kWaitMs = 30000;

// Shows the window and waits for its first page, which fails at once on the closed port.
bool showLoaded(frmViewAccount& window)
{
    QSignalSpy loaded(window.wbAccount(), &QWebEngineView::loadFinished);
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window) && (!loaded.isEmpty() || loaded.wait(kWaitMs));
}

// Gives the page the focus, as a click into it does.
bool focusPage(frmViewAccount& window)
{
    window.wbAccount()->setFocus();
    return QTest::qWaitFor([&window] {
        const QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && (focus == window.wbAccount() || window.wbAccount()->isAncestorOf(focus));
    });
}

} // namespace

class AccountViewerWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void windowIsMadeAsDesigned();
    void signInAddressIsTheServicesSecurePage();
    void escClosesTheWindowWhereverTheFocusIs_data();
    void escClosesTheWindowWhereverTheFocusIs();
    void openInBrowserHandsTheAddressShownToTheUsersBrowser();
};

void AccountViewerWindowTest::windowIsMadeAsDesigned()
{
    frmViewAccount window{ViewerRequest()};
    QCOMPARE(window.windowTitle(), QStringLiteral("View Account - Loading..."));

    // Fixed: the client area is the design's with the button's strip below, and cannot be resized.
    const QSize client(Twips(11820), Twips(6150 + 540));
    QCOMPARE(window.size(), client);
    QCOMPARE(window.minimumSize(), client);
    QCOMPARE(window.maximumSize(), client);
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    QVERIFY(window.autoFillBackground());
    QCOMPARE(window.palette().color(QPalette::Window), QColor(238, 238, 238));

    const QIcon own(QStringLiteral(":/tallivox/viewer.ico"));
    QVERIFY(!own.isNull());
    QCOMPARE(window.windowIcon().pixmap(32).toImage(), own.pixmap(32).toImage());

    WebEngineBrowserView* browser = window.wbAccount();
    QVERIFY(browser != nullptr);
    QCOMPARE(browser->objectName(), QStringLiteral("wbAccount"));
    QCOMPARE(browser->parentWidget(), &window);
    QCOMPARE(browser->geometry(), TwipsRect(0, 0, 11805, 6135));

    // Below the browser, at the right, whole.
    const QPushButton* button = window.cmdOpenInBrowser();
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("Open in &Browser"));
    QVERIFY(button->geometry().top() >= browser->geometry().bottom());
    QVERIFY(window.rect().contains(button->geometry()));
    QVERIFY(button->width() >= button->sizeHint().width());
    QVERIFY(!button->autoDefault());
}

void AccountViewerWindowTest::signInAddressIsTheServicesSecurePage()
{
    QCOMPARE(frmViewAccount::signInAddress(), QUrl(QStringLiteral("https://www.clickbank.com/login.html")));
}

void AccountViewerWindowTest::escClosesTheWindowWhereverTheFocusIs_data()
{
    QTest::addColumn<bool>("pageFocused");
    QTest::newRow("the page has the focus") << true;
    QTest::newRow("the button has the focus") << false;
}

void AccountViewerWindowTest::escClosesTheWindowWhereverTheFocusIs()
{
    QFETCH(bool, pageFocused);
    frmViewAccount window{ViewerRequest()};
    QVERIFY(showLoaded(window));
    if (pageFocused) {
        QVERIFY(focusPage(window));
    } else {
        window.cmdOpenInBrowser()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), window.cmdOpenInBrowser());
    }
    // Other keys reach the page and leave the window open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
    QVERIFY(window.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
}

void AccountViewerWindowTest::openInBrowserHandsTheAddressShownToTheUsersBrowser()
{
    OpenedUrls browser;
    frmViewAccount window{ViewerRequest()};
    QVERIFY(showLoaded(window));
    QTest::mouseClick(window.cmdOpenInBrowser(), Qt::LeftButton);
    QCOMPARE(browser.urls(), QList<QUrl>{frmViewAccount::signInAddress()});

    // The page the user went on to, not the one the window opened with; from the keyboard, the page focused.
    const QUrl summary(QStringLiteral("https://www.clickbank.com/account/mainMenu.htm?tab=1"));
    QSignalSpy loaded(window.wbAccount(), &QWebEngineView::loadFinished);
    window.wbAccount()->navigate(summary);
    QVERIFY(loaded.wait(kWaitMs));
    QVERIFY(focusPage(window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    // A button pressed by its mnemonic shows itself down for a moment first.
    QTRY_COMPARE(browser.urls(), (QList<QUrl>{frmViewAccount::signInAddress(), summary}));
    QVERIFY(window.isVisible());
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // As the viewer's own main: no sandbox as root, where the engine would end the process. Every host goes to a
    // closed loopback port: the pages shown here fail at once, and nothing leaves the machine.
    ApplicationArguments arguments(
        argc, argv, WebEngineArguments({*ConnectTo::parse(QStringLiteral("::127.0.0.1:9"), nullptr)}, RunningAsRoot()));
    QApplication application(arguments.argc(), arguments.argv());
    AccountViewerWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account_viewer_window.moc"
