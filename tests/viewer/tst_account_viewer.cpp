// The account viewer as the program runs it: tallivox-viewer (beside the test, as beside the program) started for
// each opening with its request on standard input, against the local marketplace over HTTPS. The test process
// never loads the web engine; what the viewer shows is read from the reports it writes for each completed document.

#include "MainWindowFixture.h"
#include "MarketplaceService.h"
#include "TestFiles.h"

#include "app/Program.h"
#include "model/CBAccount.h"
#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "platform/system/ProcessUser.h"
#include "ui/dialogs/AccountViewerProcess.h"
#include "ui/mainwindow/SalesList.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

constexpr int kWaitMs = 30000;
const QString kLookAlikeHost = QStringLiteral("www.clickbank.com.example");
const QString kSignInTitle = QStringLiteral("View Account - ClickBank Account Sign In");
const QString kSummaryTitle = QStringLiteral("View Account - Account Summary");
const QUrl kSignInAddress(QStringLiteral("https://www.clickbank.com/login.html"));

void addMapping(const QString& text)
{
    ConnectionSettings::addConnectTo(*ConnectTo::parse(text, nullptr));
}

// Whether a library whose name holds `part` is mapped into this process.
bool libraryLoaded(const char* part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// One opening of the viewer, with the window it keeps waiting, and what the viewer reported.
struct Opening {
    QWidget owner;
    AccountViewerProcess viewer;
    QList<QUrl> urls;
    QStringList captions;

    Opening()
    {
        QObject::connect(&viewer, &AccountViewerProcess::documentCompleted, &viewer,
                         [this](const QUrl& url, const QString&, const QString& caption) {
                             urls << url;
                             captions << caption;
                         });
    }
    ~Opening()
    {
        if (viewer.isOpen()) {
            ::kill(pid_t(viewer.processId()), SIGKILL);
            QSignalSpy closed(&viewer, &AccountViewerProcess::closed);
            closed.wait(kWaitMs);
        }
    }
    QString caption() const { return captions.isEmpty() ? QString() : captions.last(); }
};

} // namespace

class AccountViewerTest final : public QObject {
    Q_OBJECT

public:
    explicit AccountViewerTest(QString home) : m_home(std::move(home)) {}

private slots:
    void initTestCase();
    void init();
    void captionFollowsTheSignInToTheAccountSummary();
    void refusedSignInIsSentOncePerOpening();
    void whatTheSignInSends_data();
    void whatTheSignInSends();
    void passwordGoesOnlyToTheSecureSignInPage_data();
    void passwordGoesOnlyToTheSecureSignInPage();
    void framesCompleteBeforeTheirPageAndEachSetsTheCaption();
    void pageWithoutTitleGivesTheBareCaption();
    void signInPageInAFrameIsFilledInThatFrame();
    void viewCommandWaitsForTheViewerAndSurvivesItsCrash();
    void viewCommandWithoutTheViewerSaysSo();
    void cleanupTestCase();

private:
    static ViewerRequest requestFor(const QString& nick, const QString& password);
    std::unique_ptr<Opening> open(const ViewerRequest& request);
    int passwordsReceived() const;

    QString m_home;
    MarketplaceService m_service;
};

void AccountViewerTest::initTestCase()
{
    // The test's own process must not need the engine for any of this.
    QVERIFY(!libraryLoaded("WebEngine"));
    QString error;
    QVERIFY2(m_service.start(&error), qPrintable(error));
    // The marketplace's hosts, and one look-alike host, go to the service; everything else to a closed port. They
    // are set after the application object, as the demo sets its own: the viewer takes them at each opening.
    addMapping(QStringLiteral("::127.0.0.1:9"));
    for (const QString& host :
         {QString::fromLatin1(kServiceWebHost), QString::fromLatin1(kServiceDomain), kLookAlikeHost}) {
        addMapping(QStringLiteral("%1:80:127.0.0.1:%2").arg(host).arg(m_service.httpPort()));
        addMapping(QStringLiteral("%1:443:127.0.0.1:%2").arg(host).arg(m_service.httpsPort()));
    }
    ConnectionSettings::setExtraCaFile(m_service.caFile());
    QVERIFY2(QFileInfo(AccountViewerProcess::installedProgram()).isExecutable(),
             qPrintable(AccountViewerProcess::installedProgram()));
}

void AccountViewerTest::init()
{
    m_service.clearSignInAttempts();
}

ViewerRequest AccountViewerTest::requestFor(const QString& nick, const QString& password)
{
    TallivoxProject project;
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(nick);
    account->setAccountPassword(password);
    project.Accounts().Add(account);
    return AccountViewerProcess::requestFor(project, 1);
}

std::unique_ptr<Opening> AccountViewerTest::open(const ViewerRequest& request)
{
    auto opening = std::make_unique<Opening>();
    if (!opening->viewer.open(request, opening->owner)) {
        return nullptr;
    }
    return opening;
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
    const auto first = open(requestFor(QStringLiteral("alice"), QStringLiteral("s3cret & \"more\"")));
    QVERIFY(first);
    QTRY_COMPARE_WITH_TIMEOUT(first->caption(), kSummaryTitle, kWaitMs);
    QCOMPARE(first->captions.first(), kSignInTitle);

    const QList<MarketplaceService::SignInAttempt> attempts = m_service.signInAttempts();
    QCOMPARE(attempts.size(), 1);
    QVERIFY(attempts.first().secure);
    QCOMPARE(attempts.first().host, QString::fromLatin1(kServiceWebHost));
    QCOMPARE(attempts.first().nick, QStringLiteral("alice"));
    QCOMPARE(attempts.first().password, QStringLiteral("s3cret & \"more\""));

    // The profile is off the record and the process's own: a second opening starts signed out and signs in again.
    const auto second = open(requestFor(QStringLiteral("alice"), QStringLiteral("s3cret & \"more\"")));
    QVERIFY(second);
    QTRY_COMPARE_WITH_TIMEOUT(second->caption(), kSummaryTitle, kWaitMs);
    QCOMPARE(m_service.signInAttempts().size(), 2);
}

void AccountViewerTest::refusedSignInIsSentOncePerOpening()
{
    m_service.setAccount({QStringLiteral("bob"), QStringLiteral("right")});
    const auto first = open(requestFor(QStringLiteral("bob"), QStringLiteral("wrong")));
    QVERIFY(first);
    // The refusal comes back at the sign-in address itself: the sign-in page, then the refusal, both there.
    QTRY_COMPARE_WITH_TIMEOUT(first->urls.size(), 2, kWaitMs);
    QCOMPARE(first->urls, QList<QUrl>({kSignInAddress, kSignInAddress}));
    QCOMPARE(first->caption(), kSignInTitle);

    // A second opening, while the first stays open, is the barrier: by the time it has signed in and been refused,
    // a first window that signed in again on its refusal would have sent more.
    const auto second = open(requestFor(QStringLiteral("bob"), QStringLiteral("wrong")));
    QVERIFY(second);
    QTRY_COMPARE_WITH_TIMEOUT(second->urls.size(), 2, kWaitMs);
    QCOMPARE(m_service.signInAttempts().size(), 2);
    QCOMPARE(first->urls.size(), 2);
}

void AccountViewerTest::whatTheSignInSends_data()
{
    QTest::addColumn<bool>("accountFound");
    QTest::addColumn<bool>("passwordKnown");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("nick");
    // No account at the position opened: the form goes as the page has it.
    QTest::newRow("no account at the position") << false << false << 1 << QString();
    // The keychain has not given the password: the nick is filled in, nothing is sent, the user signs in by hand.
    QTest::newRow("password not known") << true << false << 0 << QStringLiteral("gina");
}

void AccountViewerTest::whatTheSignInSends()
{
    QFETCH(bool, accountFound);
    QFETCH(bool, passwordKnown);
    QFETCH(int, attempts);
    QFETCH(QString, nick);
    m_service.setAccount({QStringLiteral("gina"), QStringLiteral("pw")});
    ViewerRequest request = requestFor(QStringLiteral("gina"), QStringLiteral("pw"));
    request.accountFound = accountFound;
    request.passwordKnown = passwordKnown;
    if (!accountFound) {
        request.login.clear();
        request.password.clear();
    }
    const auto viewer = open(request);
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->urls.isEmpty(), kWaitMs);
    QCOMPARE(viewer->urls.first(), kSignInAddress);

    // The barrier: a second opening that signs in; what the first was going to send has been sent by then.
    const auto barrier = open(requestFor(QStringLiteral("gina"), QStringLiteral("pw")));
    QVERIFY(barrier);
    QTRY_COMPARE_WITH_TIMEOUT(barrier->caption(), kSummaryTitle, kWaitMs);
    const QList<MarketplaceService::SignInAttempt> sent = m_service.signInAttempts();
    QCOMPARE(sent.size(), attempts + 1);
    if (attempts > 0) {
        QCOMPARE(sent.first().nick, nick);
        QCOMPARE(sent.first().password, QString());
        QVERIFY(sent.first().secure);
    }
    QCOMPARE(passwordsReceived(), 1);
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
    m_service.setRedirect(kSignInAddress, movedTo.toLatin1(), 1);

    const auto moved = open(requestFor(QStringLiteral("carol"), QStringLiteral("pw")));
    QVERIFY(moved);
    QTRY_VERIFY_WITH_TIMEOUT(!moved->urls.isEmpty(), kWaitMs);
    QCOMPARE(moved->urls.first(), QUrl(movedTo));
    QCOMPARE(moved->caption() == kSignInTitle, pageShows);

    // The barrier: a second opening, no longer moved, signs in; the moved one would have sent before it.
    const auto barrier = open(requestFor(QStringLiteral("carol"), QStringLiteral("pw")));
    QVERIFY(barrier);
    QTRY_COMPARE_WITH_TIMEOUT(barrier->caption(), kSummaryTitle, kWaitMs);
    QCOMPARE(passwordsReceived(), 1);
    QCOMPARE(m_service.signInAttempts().size(), 1);
    QVERIFY(m_service.signInAttempts().first().secure);
}

void AccountViewerTest::framesCompleteBeforeTheirPageAndEachSetsTheCaption()
{
    m_service.setRedirect(kSignInAddress, "https://www.clickbank.com/frames.htm", 1);
    const auto viewer = open(requestFor(QStringLiteral("frank"), QStringLiteral("pw")));
    QVERIFY(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->urls.size(), 3, kWaitMs);
    QStringList paths;
    for (const QUrl& url : std::as_const(viewer->urls)) {
        paths << url.path();
    }
    QCOMPARE(paths.last(), QStringLiteral("/frames.htm"));
    paths.removeLast();
    paths.sort();
    QCOMPARE(paths, QStringList({QStringLiteral("/frame-main.htm"), QStringLiteral("/frame-top.htm")}));
    QVERIFY(viewer->captions.contains(QStringLiteral("View Account - /frame-main.htm")));
    QVERIFY(viewer->captions.contains(QStringLiteral("View Account - /frame-top.htm")));
    QCOMPARE(viewer->caption(), QStringLiteral("View Account - Framed"));
}

void AccountViewerTest::pageWithoutTitleGivesTheBareCaption()
{
    // The engine would name such a page after its address; the caption takes the document's title, which is empty.
    m_service.setPage(QStringLiteral("/untitled.htm"), "text/html", "<html><body><p>No title here</p></body></html>");
    m_service.setRedirect(kSignInAddress, "https://www.clickbank.com/untitled.htm", 1);
    const auto viewer = open(requestFor(QStringLiteral("hank"), QStringLiteral("pw")));
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->urls.isEmpty(), kWaitMs);
    QCOMPARE(viewer->urls.first().path(), QStringLiteral("/untitled.htm"));
    QCOMPARE(viewer->caption(), QStringLiteral("View Account - "));
}

void AccountViewerTest::signInPageInAFrameIsFilledInThatFrame()
{
    m_service.setAccount({QStringLiteral("ivy"), QStringLiteral("ivy-pw")});
    m_service.setPage(QStringLiteral("/framed-sign-in.htm"), "text/html",
                      "<html><head><title>Welcome</title></head><body>"
                      "<iframe width=600 height=300 src=\"https://www.clickbank.com/login.html\"></iframe>"
                      "</body></html>");
    m_service.setRedirect(kSignInAddress, "https://www.clickbank.com/framed-sign-in.htm", 1);
    const auto viewer = open(requestFor(QStringLiteral("ivy"), QStringLiteral("ivy-pw")));
    QVERIFY(viewer);
    // The frame signs in and goes on to the account summary, inside the page that holds it.
    QTRY_COMPARE_WITH_TIMEOUT(viewer->caption(), kSummaryTitle, kWaitMs);
    const QList<MarketplaceService::SignInAttempt> attempts = m_service.signInAttempts();
    QCOMPARE(attempts.size(), 1);
    QVERIFY(attempts.first().secure);
    QCOMPARE(attempts.first().nick, QStringLiteral("ivy"));
    QCOMPARE(attempts.first().password, QStringLiteral("ivy-pw"));
    QCOMPARE(viewer->urls.first(), kSignInAddress);
    QCOMPARE(viewer->urls.at(1).path(), QStringLiteral("/framed-sign-in.htm"));
}

void AccountViewerTest::viewCommandWaitsForTheViewerAndSurvivesItsCrash()
{
    MainWindowFixture fixture;
    fixture.addAccount(QStringLiteral("dave"));
    fixture.project.Accounts().Items(1)->setAccountLogin(QStringLiteral("dave-login"));
    fixture.project.Accounts().Items(1)->setAccountPassword(QStringLiteral("dave-pw"));
    m_service.setAccount({QStringLiteral("dave-login"), QStringLiteral("dave-pw")});
    // The program's own viewer: tallivox-viewer beside this test, as beside the program.
    AccountViewerProcess& viewer = fixture.program->accountViewer();
    QStringList captions;
    connect(&viewer, &AccountViewerProcess::documentCompleted, this,
            [&captions](const QUrl&, const QString&, const QString& caption) { captions << caption; });
    QSignalSpy closed(&viewer, &AccountViewerProcess::closed);
    frmMain& window = fixture.window();
    window.Load();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.lstSales()->SelectRow(0);

    // The entry is hidden, so the window has the shortcut itself.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(viewer.isOpen());
    const qint64 firstViewer = viewer.processId();
    QTRY_VERIFY_WITH_TIMEOUT(captions.contains(kSummaryTitle), kWaitMs);
    QCOMPARE(m_service.signInAttempts().size(), 1);
    QCOMPARE(window.notice()->text().contains(QStringLiteral("sandbox")), RunningAsRoot());

    // Modal: the window takes no input while the viewer is open, neither the command again nor a menu.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(viewer.processId(), firstViewer);
    QVERIFY(fixture.prompts.messages().isEmpty());
    // The refresh goes on: the minute that is due starts one.
    const int navigations = int(fixture.wbStats.navigations().size());
    fixture.clock.advanceMinutes(fixture.project.CheckInterval());
    QVERIFY(fixture.wbStats.navigations().size() > navigations);

    // The web engine's crash ends the viewer only: the window takes input again and opens it anew.
    QVERIFY(::kill(pid_t(firstViewer), SIGKILL) == 0);
    QVERIFY(closed.wait(kWaitMs));
    QVERIFY(window.isVisible());
    captions.clear();
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(viewer.isOpen());
    QVERIFY(viewer.processId() != firstViewer);
    QTRY_VERIFY_WITH_TIMEOUT(captions.contains(kSummaryTitle), kWaitMs);
    QCOMPARE(m_service.signInAttempts().size(), 2);
    ::kill(pid_t(viewer.processId()), SIGTERM);
    QVERIFY(closed.wait(kWaitMs));
}

void AccountViewerTest::viewCommandWithoutTheViewerSaysSo()
{
    QTemporaryDir empty;
    ProgramSetup setup = MainWindowFixture::Setup();
    setup.viewerProgram = empty.filePath(QStringLiteral("tallivox-viewer"));
    MainWindowFixture fixture(setup);
    fixture.addAccount(QStringLiteral("erin"));
    frmMain& window = fixture.window();
    const AccountViewerProcess& missing = fixture.program->accountViewer();
    window.PopulateAccounts();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // No row selected (the list selects its first row as it takes the focus): nothing at all.
    window.lstSales()->clearSelection();
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(fixture.prompts.messages().isEmpty());

    window.lstSales()->SelectRow(0);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture.prompts.messages().size(), 1);
    const QString text = fixture.prompts.messages().first().text;
    QVERIFY(text.contains(QStringLiteral("not installed")));
    // Where it was looked for, as for a missing plugin.
    QVERIFY2(text.contains(QDir::toNativeSeparators(setup.viewerProgram)), qPrintable(text));
    QVERIFY(!missing.isOpen());
    // Nothing waits: the command answers again.
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(fixture.prompts.messages().size(), 2);
}

void AccountViewerTest::cleanupTestCase()
{
    QVERIFY(!libraryLoaded("WebEngine"));
    // Off the record: no profile folder (cookies, cache, storage) was made in the viewers' home. The engine's own
    // certificate database and Qt's shader cache may be there; they hold nothing of a session.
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
    // Where a profile that is not off the record would write its cookies, cache and storage; the viewers inherit it.
    QTemporaryDir home;
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        qputenv(variable, home.path().toLocal8Bit());
    }
    QApplication application(argc, argv);
    UseTemporaryDataFolder();
    AccountViewerTest test(home.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_account_viewer.moc"
