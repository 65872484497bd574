// The account viewer when the marketplace's mappings come after the application object, as the demo's do: the
// engine must still send the marketplace's host to loopback. Only a catch-all to a closed port is known at the
// start, so a viewer without the late mappings fails to load instead of reaching out.

#include "MainWindowFixture.h"
#include "MarketplaceService.h"
#include "ReservedLoopbackPorts.h"

#include "app/ApplicationArguments.h"
#include "app/WebEngineArguments.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "platform/system/ProcessUser.h"
#include "plugins/api/WebViewFactory.h"
#include "plugins/host/Plugins.h"
#include "ui/dialogs/frmViewAccount.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Upper bound in milliseconds for the viewer's title to change; loading the page through the web
// engine and signing in can take several seconds.
constexpr int kWaitMs = 20000;

void addMapping(const QString& text)
{
    // Parses the text as host:port:address:port and adds the entry to the connection settings'
    // list. An empty host and port, as main passes, is the catch-all that sends everything else to
    // the reserved closed port.
    ConnectionSettings::addConnectTo(*ConnectTo::parse(text, nullptr));
}

} // namespace

class AccountViewerLateMappingsTest final : public QObject {
    Q_OBJECT

private slots:
    void viewerSignsInThroughMappingsMadeAfterTheStart();
};

void AccountViewerLateMappingsTest::viewerSignsInThroughMappingsMadeAfterTheStart()
{
    MarketplaceService service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    service.setAccount({QStringLiteral("dana"), QStringLiteral("pw")});
    for (const QString& host : {QString::fromLatin1(kServiceWebHost), QString::fromLatin1(kServiceDomain)}) {
        addMapping(QStringLiteral("%1:80:127.0.0.1:%2").arg(host).arg(service.httpPort()));
        addMapping(QStringLiteral("%1:443:127.0.0.1:%2").arg(host).arg(service.httpsPort()));
    }
    // The service's CA file is added to the connection settings before the late engine arguments
    // are built from them.
    ConnectionSettings::setExtraCaFile(service.caFile());
    // The late arguments are built from the mapping list as it now stands: the catch-all plus the
    // four entries just added. The QApplication in main was given only the catch-all, so the
    // viewer can reach the service only if the engine picks up these later arguments.
    SetLateWebEngineArguments(WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));

    TallivoxProject project;
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(QStringLiteral("dana"));
    account->setAccountLogin(QStringLiteral("dana"));
    account->setAccountPassword(QStringLiteral("pw"));
    project.Accounts().Add(account);
    Plugins plugins;
    QVERIFY(plugins.webViews() != nullptr);
    frmViewAccount viewer(project, *plugins.webViews(), Plugins::programTrust());
    // Account positions count from 1, so this is the one account just added.
    viewer.setAccountIndex(1);
    viewer.show();
    // The title reaches "Account Summary" only after the page has loaded through the mappings.
    // Through the catch-all alone the load fails, and the check times out after kWaitMs.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.windowTitle(), QStringLiteral("View Account - Account Summary"), kWaitMs);
    // Exactly one sign-in reached the service: the viewer neither skipped it nor repeated it.
    QCOMPARE(service.signInAttempts().size(), 1);
}

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    // Home and XDG folders point into a fresh temporary folder, so the engine reads and writes no
    // profile, cache or configuration outside it.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        qputenv(variable, home.path().toLocal8Bit());
    }
    // The Chromium flags variable is cleared so the engine receives only the arguments built here.
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // One loopback port is held so that nothing listens on it. The catch-all points there, and any
    // request that misses the late mappings fails at once instead of leaving the machine.
    ReservedLoopbackPorts closed(1);
    addMapping(QStringLiteral("::127.0.0.1:%1").arg(closed.port(0)));
    ApplicationArguments arguments(argc, argv, WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));
    QApplication application(arguments.argc(), arguments.argv());
    // The port is released only after the application has been built with arguments that name it.
    closed.release();
    UseTemporaryDataFolder();
    AccountViewerLateMappingsTest test;
    // QTest receives the process's own argc/argv, not the extended list given to QApplication.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account_viewer_late_mappings.moc"
