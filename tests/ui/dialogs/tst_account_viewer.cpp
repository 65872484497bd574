// The account viewer on the real web-view plugin against the local marketplace over HTTPS, offscreen. The web
// engine takes its host mappings when the application object is made, so the service's ports are reserved first.

#include "MainWindowFixture.h"
#include "MarketplaceService.h"
#include "ReservedLoopbackPorts.h"
#include "TestFiles.h"

#include "app/ApplicationArguments.h"
#include "app/WebEngineArguments.h"
#include "model/CBAccount.h"
#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "platform/system/ProcessUser.h"
#include "plugins/api/AdView.h"
#include "plugins/api/BrowserView.h"
#include "plugins/api/WebViewFactory.h"
#include "plugins/host/Plugins.h"
#include "ui/dialogs/frmViewAccount.h"
#include "ui/mainwindow/SalesList.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;
const QString kLookAlikeHost = QStringLiteral("www.clickbank.com.example");
const QString kSignInTitle = QStringLiteral("View Account - ClickBank Account Sign In");
const QString kSummaryTitle = QStringLiteral("View Account - Account Summary");

struct Ports {
    int http = 0;
    int https = 0;
    int closed = 0;
};

void addMapping(const QString& text)
{
    ConnectionSettings::addConnectTo(*ConnectTo::parse(text, nullptr));
}

// The marketplace's hosts, and one look-alike host, go to the service; everything else to a closed port.
void installMappings(const Ports& ports)
{
    addMapping(QStringLiteral("::127.0.0.1:%1").arg(ports.closed));
    for (const QString& host :
         {QString::fromLatin1(kServiceWebHost), QString::fromLatin1(kServiceDomain), kLookAlikeHost}) {
        addMapping(QStringLiteral("%1:80:127.0.0.1:%2").arg(host).arg(ports.http));
        addMapping(QStringLiteral("%1:443:127.0.0.1:%2").arg(host).arg(ports.https));
    }
}

} // namespace

class AccountViewerTest final : public QObject {
    Q_OBJECT

public:
    AccountViewerTest(Ports ports, QString home) : m_ports(ports), m_home(std::move(home)) {}

private slots:
    void initTestCase();
    void init();
    void captionFollowsTheSignInToTheAccountSummary();
    void refusedSignInIsSentOncePerOpening();
    void passwordGoesOnlyToTheSecureSignInPage_data();
    void passwordGoesOnlyToTheSecureSignInPage();
    void framesCompleteBeforeTheirPageAndEachSetsTheCaption();
    void viewCommandOpensTheViewerAndSaysTheSandboxIsOffAsRoot();
    void viewCommandWithoutThePluginSaysSo();
    void adPaneLoadsNothingRemoteAndHandsClickedLinksOn_data();
    void adPaneLoadsNothingRemoteAndHandsClickedLinksOn();
    void cleanupTestCase();

private:
    std::unique_ptr<frmViewAccount> openViewer(const QString& nick, const QString& password);
    int passwordsReceived() const;

    Ports m_ports;
    QString m_home;
    MarketplaceService m_service;
    Plugins m_plugins; // the plugin beside the test, as beside the program
    TallivoxProject m_project;
};

void AccountViewerTest::initTestCase()
{
    QString error;
    QVERIFY2(m_service.start(&error, m_ports.http, m_ports.https), qPrintable(error));
    ConnectionSettings::setExtraCaFile(m_service.caFile());
    QVERIFY(m_plugins.webViews() != nullptr);
}

void AccountViewerTest::init()
{
    m_service.clearSignInAttempts();
}

std::unique_ptr<frmViewAccount> AccountViewerTest::openViewer(const QString& nick, const QString& password)
{
    m_project.Accounts().RemoveAll();
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(nick);
    account->setAccountPassword(password);
    m_project.Accounts().Add(account);
    auto viewer = std::make_unique<frmViewAccount>(m_project, *m_plugins.webViews(), Plugins::programTrust());
    viewer->setAccountIndex(1);
    viewer->show();
    return viewer;
}

int AccountViewerTest::passwordsReceived() const
{
    int count = 0;
    for (const MarketplaceService::SignInAttempt& attempt : m_service.signInAttempts()) {
        count += attempt.password.isEmpty() ? 0 : 1;
    }
    return count;
}

void AccountViewerTest::captionFollowsTheSignInToTheAccountSummary()
{
    m_service.setAccount({QStringLiteral("alice"), QStringLiteral("s3cret & \"more\"")});
    const auto viewer = openViewer(QStringLiteral("alice"), QStringLiteral("s3cret & \"more\""));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("View Account - Loading..."));
    QTRY_COMPARE_WITH_TIMEOUT(viewer->windowTitle(), kSummaryTitle, kWaitMs);

    const QList<MarketplaceService::SignInAttempt> attempts = m_service.signInAttempts();
    QCOMPARE(attempts.size(), 1);
    QVERIFY(attempts.first().secure);
    QCOMPARE(attempts.first().host, QString::fromLatin1(kServiceWebHost));
    QCOMPARE(attempts.first().nick, QStringLiteral("alice"));
    QCOMPARE(attempts.first().password, QStringLiteral("s3cret & \"more\""));

    // The profile is off the record and the window's own: a second opening starts signed out and signs in again.
    const auto second = openViewer(QStringLiteral("alice"), QStringLiteral("s3cret & \"more\""));
    QTRY_COMPARE_WITH_TIMEOUT(second->windowTitle(), kSummaryTitle, kWaitMs);
    QCOMPARE(m_service.signInAttempts().size(), 2);
}

void AccountViewerTest::refusedSignInIsSentOncePerOpening()
{
    m_service.setAccount({QStringLiteral("bob"), QStringLiteral("right")});
    const auto first = openViewer(QStringLiteral("bob"), QStringLiteral("wrong"));
    QSignalSpy firstDocuments(first.get(), &frmViewAccount::documentCompleted);
    // The refusal comes back at the sign-in address itself: the sign-in page, then the refusal, both there.
    QTRY_COMPARE_WITH_TIMEOUT(firstDocuments.size(), 2, kWaitMs);
    for (const QList<QVariant>& document : std::as_const(firstDocuments)) {
        QCOMPARE(document.at(0).toUrl(), frmViewAccount::signInAddress());
    }
    QCOMPARE(first->windowTitle(), kSignInTitle);

    // A second opening, while the first stays open, is the barrier: by the time it has signed in and been refused,
    // a first window that signed in again on its refusal would have sent more.
    const auto second = openViewer(QStringLiteral("bob"), QStringLiteral("wrong"));
    QSignalSpy secondDocuments(second.get(), &frmViewAccount::documentCompleted);
    QTRY_COMPARE_WITH_TIMEOUT(secondDocuments.size(), 2, kWaitMs);
    QCOMPARE(m_service.signInAttempts().size(), 2);
    QCOMPARE(firstDocuments.size(), 2);
}

void AccountViewerTest::passwordGoesOnlyToTheSecureSignInPage_data()
{
    QTest::addColumn<QString>("movedTo");
    QTest::addColumn<bool>("pageShows");
    // The sign-in page answered at another address: the viewer must not fill it in.
    QTest::newRow("plain http") << QStringLiteral("http://www.clickbank.com/login.html") << true;
    QTest::newRow("the domain without www") << QStringLiteral("https://clickbank.com/login.html") << true;
    QTest::newRow("the monitor's sign-in page") << QStringLiteral("https://www.clickbank.com/login.htm") << true;
    // Not one of the program's hosts: its certificate is refused, whatever CA signed it.
    QTest::newRow("look-alike host") << QStringLiteral("https://%1/login.html").arg(kLookAlikeHost) << false;
}

void AccountViewerTest::passwordGoesOnlyToTheSecureSignInPage()
{
    QFETCH(QString, movedTo);
    QFETCH(bool, pageShows);
    m_service.setAccount({QStringLiteral("carol"), QStringLiteral("pw")});
    m_service.setRedirect(frmViewAccount::signInAddress(), movedTo.toLatin1(), 1);

    const auto moved = openViewer(QStringLiteral("carol"), QStringLiteral("pw"));
    QSignalSpy documents(moved.get(), &frmViewAccount::documentCompleted);
    QVERIFY(documents.wait(kWaitMs));
    QCOMPARE(documents.first().at(0).toUrl(), QUrl(movedTo));
    QCOMPARE(moved->windowTitle() == kSignInTitle, pageShows);

    // The barrier: a second opening, no longer moved, signs in; the moved one would have sent before it.
    const auto barrier = openViewer(QStringLiteral("carol"), QStringLiteral("pw"));
    QTRY_COMPARE_WITH_TIMEOUT(barrier->windowTitle(), kSummaryTitle, kWaitMs);
    QCOMPARE(passwordsReceived(), 1);
    QCOMPARE(m_service.signInAttempts().size(), 1);
    QVERIFY(m_service.signInAttempts().first().secure);
}

void AccountViewerTest::framesCompleteBeforeTheirPageAndEachSetsTheCaption()
{
    m_service.setRedirect(frmViewAccount::signInAddress(), "https://www.clickbank.com/frames.htm", 1);
    const auto viewer = openViewer(QStringLiteral("frank"), QStringLiteral("pw"));
    QStringList captions;
    connect(viewer.get(), &QWidget::windowTitleChanged, this, [&captions](const QString& title) { captions << title; });
    QSignalSpy documents(viewer.get(), &frmViewAccount::documentCompleted);
    QTRY_COMPARE_WITH_TIMEOUT(documents.size(), 3, kWaitMs);
    QStringList paths;
    for (const QList<QVariant>& document : std::as_const(documents)) {
        paths << document.at(0).toUrl().path();
    }
    QCOMPARE(paths.last(), QStringLiteral("/frames.htm"));
    paths.removeLast();
    paths.sort();
    QCOMPARE(paths, QStringList({QStringLiteral("/frame-main.htm"), QStringLiteral("/frame-top.htm")}));
    QVERIFY(captions.contains(QStringLiteral("View Account - /frame-main.htm")));
    QVERIFY(captions.contains(QStringLiteral("View Account - /frame-top.htm")));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("View Account - Framed"));
}

void AccountViewerTest::viewCommandOpensTheViewerAndSaysTheSandboxIsOffAsRoot()
{
    MainWindowFixture fixture;
    fixture.addAccount(QStringLiteral("dave"));
    m_service.setAccount({QStringLiteral("dave-login"), QStringLiteral("dave-pw")});
    frmMain& window = fixture.window();
    window.PopulateAccounts();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.lstSales()->setCurrentItem(window.lstSales()->topLevelItem(0));

    QString shownCaption;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&shownCaption] {
        if (auto* viewer = qobject_cast<frmViewAccount*>(QApplication::activeModalWidget())) {
            if (viewer->windowTitle() == kSummaryTitle) {
                shownCaption = viewer->windowTitle();
                viewer->close();
            }
        }
    });
    watcher.start(50);
    QTimer::singleShot(kWaitMs, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
        }
    });
    // The entry is hidden, so the window has the shortcut itself.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(shownCaption, kSummaryTitle);
    QCOMPARE(m_service.signInAttempts().size(), 1);
    QCOMPARE(window.notice()->text().contains(QStringLiteral("sandbox")), RunningAsRoot());
}

void AccountViewerTest::viewCommandWithoutThePluginSaysSo()
{
    QTemporaryDir empty;
    ProgramSetup missing = MainWindowFixture::Setup();
    missing.pluginFolders = QStringList{empty.path()};
    MainWindowFixture fixture(missing);
    fixture.addAccount(QStringLiteral("erin"));
    frmMain& window = fixture.window();
    window.PopulateAccounts();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // No row selected: nothing at all.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(fixture.prompts.messages().isEmpty());

    window.lstSales()->setCurrentItem(window.lstSales()->topLevelItem(0));
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture.prompts.messages().size(), 1);
    QVERIFY(fixture.prompts.messages().first().text.contains(QStringLiteral("not installed")));
    QVERIFY(QApplication::topLevelWidgets().size() > 0);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QVERIFY(qobject_cast<frmViewAccount*>(widget) == nullptr);
    }
}

void AccountViewerTest::adPaneLoadsNothingRemoteAndHandsClickedLinksOn_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("in the pane") << QString();
    QTest::newRow("in a new window") << QStringLiteral(" target=\"_blank\"");
}

void AccountViewerTest::adPaneLoadsNothingRemoteAndHandsClickedLinksOn()
{
    QFETCH(QString, target);
    QTemporaryDir folder;
    // Plain http, so that a request that got out would reach the service rather than fail its certificate.
    const QByteArray remote = "http://www.clickbank.com/frame-top.htm";
    writeFile(folder.filePath(QStringLiteral("banner.htm")),
              "<html><body style=\"margin:0\"><a" + target.toLatin1() +
                  " href=\"https://www.tallivox.com/offer\"><div style=\"width:400px;height:60px;background:red\">"
                  "</div></a><img src=\"" +
                  remote + "\"><iframe src=\"" + remote +
                  "\"></iframe><script>document.title = 'script ran';</script></body></html>");
    const int remoteRequests = m_service.requestCount(QStringLiteral("/frame-top.htm"));

    QWidget window;
    window.resize(600, 100);
    AdView* pane = m_plugins.webViews()->createAdView(&window);
    QList<QUrl> handedOn;
    pane->setLinkClickedHandler([&handedOn](const QUrl& url) { handedOn << url; });
    pane->widget()->setGeometry(0, 0, 600, 100);
    window.show();
    QSignalSpy loaded(pane->widget(), SIGNAL(loadFinished(bool)));
    pane->showLocalPage(folder.filePath(QStringLiteral("banner.htm")));
    QVERIFY(loaded.wait(kWaitMs));
    // The page's end of loading waits for its image and frame: whatever they asked for has been asked by now.
    QCOMPARE(m_service.requestCount(QStringLiteral("/frame-top.htm")), remoteRequests);
    QVERIFY(pane->widget()->property("title").toString() != QStringLiteral("script ran"));

    QWidget* surface = pane->widget()->focusProxy() != nullptr ? pane->widget()->focusProxy() : pane->widget();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
            return !handedOn.isEmpty();
        }(),
        kWaitMs);
    QCOMPARE(handedOn.first(), QUrl(QStringLiteral("https://www.tallivox.com/offer")));
    QCOMPARE(pane->widget()->property("url").toUrl(),
             QUrl::fromLocalFile(folder.filePath(QStringLiteral("banner.htm"))));
}

void AccountViewerTest::cleanupTestCase()
{
    // Off the record: no profile folder (cookies, cache, storage) was made. The engine's own certificate database
    // and Qt's shader cache may be there; they hold nothing of a session.
    QStringList written;
    QDirIterator files(m_home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QStringLiteral("QtWebEngine")) || path.contains(QStringLiteral("Cookies"))) {
            written << path;
        }
    }
    QVERIFY2(written.isEmpty(), qPrintable(written.join(QLatin1Char(' '))));
}

int main(int argc, char* argv[])
{
    // Where a profile that is not off the record would write its cookies, cache and storage.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        qputenv(variable, home.path().toLocal8Bit());
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ReservedLoopbackPorts reserved(3);
    const Ports ports{reserved.port(0), reserved.port(1), reserved.port(2)};
    installMappings(ports);
    // The engine gets exactly what the program would give it: the mappings, and no sandbox as root.
    ApplicationArguments arguments(argc, argv, WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));
    QApplication application(arguments.argc(), arguments.argv());
    reserved.release();
    UseTemporaryDataFolder();
    AccountViewerTest test(ports, home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account_viewer.moc"
