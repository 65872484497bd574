// The account viewer's window as it opens, before any page: a fixed single border with a close box only, the design's
// size, a light grey background, its own icon (not the brand's), and the browser over the whole client area.

#include "platform/system/ProcessUser.h"
#include "ui/widgets/Twips.h"
#include "viewer/ApplicationArguments.h"
#include "viewer/WebEngineArguments.h"
#include "viewer/WebEngineBrowserView.h"
#include "viewer/frmViewAccount.h"

#include <QApplication>
#include <QTest>

class AccountViewerWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void windowIsMadeAsDesigned();
    void signInAddressIsTheServicesSecurePage();
};

void AccountViewerWindowTest::windowIsMadeAsDesigned()
{
    frmViewAccount window{ViewerRequest()};
    QCOMPARE(window.windowTitle(), QStringLiteral("View Account - Loading..."));

    // Fixed: the client area is the design's and cannot be resized.
    const QSize client(Twips(11820), Twips(6150));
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
}

void AccountViewerWindowTest::signInAddressIsTheServicesSecurePage()
{
    QCOMPARE(frmViewAccount::signInAddress(), QUrl(QStringLiteral("https://www.clickbank.com/login.html")));
}

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // As the viewer's own main: no sandbox as root, where the engine would end the process.
    ApplicationArguments arguments(argc, argv, WebEngineArguments({}, RunningAsRoot()));
    QApplication application(arguments.argc(), arguments.argv());
    AccountViewerWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account_viewer_window.moc"
