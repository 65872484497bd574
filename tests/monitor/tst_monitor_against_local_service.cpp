// The monitor end to end: the real document browser over HTTPS against the local marketplace, under the
// marketplace's real host names mapped to loopback.

#include "AccountFixtures.h"
#include "Loopback.h"
#include "MonitorFixture.h"
#include "OtherHost.h"

#include "LocalMarketplace.h"
#include "brand/WindowTitle.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "platform/ConnectionSettings.h"
#include "platform/LoadFailure.h"
#include "platform/web/DocumentBrowser.h"
#include "platform/web/PageLoadLimits.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Upper bound for one whole refresh cycle to finish in the QTRY waits below; the hanging-page test
// adds its page time-out on top, because that page only ends when its own limit runs out.
constexpr int kCycleTimeoutMs = 20000;

// Builds one account as the local service serves it: its sign-in name is the nick plus "-login"
// and its password the nick plus "-pw", and the refused cases replace the password afterwards. The
// three figures are passed as the page shows them, for example "$1,234.56", or as arbitrary text
// when the page is meant to be unreadable.
MarketplaceAccount serviceAccount(const QString& nick, const QString& payPeriod, const QString& today,
                                  const QString& clock)
{
    MarketplaceAccount account;
    account.nick = nick + QStringLiteral("-login");
    account.password = nick + QStringLiteral("-pw");
    account.payPeriod = payPeriod;
    account.today = today;
    account.clock = clock;
    return account;
}

} // namespace

// Each test gets a fresh local marketplace from init and loses it in cleanup, so accounts, sign-in
// forms, redirects, leading markup and request counts set in one test never reach the next one.
class MonitorAgainstLocalService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threeAccountsOneRefusedStoreTheirFiguresAndTotals_data();
    void threeAccountsOneRefusedStoreTheirFiguresAndTotals();
    void hangingRedesignedAndRefusedAccountsLetTheGoodOneBeReadInTheSameCycle();
    void wrongPasswordOnTheFirstAccountHoldsNothingBack();
    void badFiguresOrDoubledMarkersLoseNothingStored();
    void quotedAttributesStillMatchTheMarkers();
    void deepAndLinkHeavyPagesAreReadInOneCycle();
    void credentialsReachOnlyTheServiceSignIn_data();
    void credentialsReachOnlyTheServiceSignIn();

private:
    std::unique_ptr<LocalMarketplace> m_marketplace;
    // Borrowed from m_marketplace and only valid while it lives; cleanup clears it before the
    // marketplace is reset.
    MarketplaceService* m_service = nullptr;
};

void MonitorAgainstLocalService::init()
{
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    // A service that fails to start stops the test at once, with the server's own error text in
    // the failure message.
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    m_service = &m_marketplace->service();
}

void MonitorAgainstLocalService::cleanup()
{
    m_service = nullptr;
    m_marketplace.reset();
    // The default locale is process-wide and the de_DE row changes it; restoring C keeps every
    // later test parsing figures under the same locale.
    QLocale::setDefault(QLocale::c());
}

// The same cycle runs under C and under de_DE, so "$1,234.56" must read as 1234.56 whatever the
// default locale's group and decimal separators are.
void MonitorAgainstLocalService::threeAccountsOneRefusedStoreTheirFiguresAndTotals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("de_DE") << "de_DE";
}

void MonitorAgainstLocalService::threeAccountsOneRefusedStoreTheirFiguresAndTotals()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));

    m_service->setAccount(serviceAccount("alpha", "$1,234.56", "$120.50", "14:05:00 PST"));
    // Beta is served, but with a password other than the one the monitor sends, so its sign-in is
    // refused.
    MarketplaceAccount refused = serviceAccount("beta", "$999.00", "$99.00", "14:05:00 PST");
    refused.password = QStringLiteral("changed at the service");
    m_service->setAccount(refused);
    m_service->setAccount(serviceAccount("gamma", "$80.00", "$0.00", "0:07:00 PST"));

    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    // Alpha counts at 100%, beta and gamma at 50%; the last argument is the pay-period figure
    // already stored, which beta keeps (10) because it is never read.
    const auto alpha = AddAccount(m.project, QStringLiteral("alpha"), 100, 1000);
    const auto beta = AddAccount(m.project, QStringLiteral("beta"), 50, 10);
    // A stored day figure for beta, to show that a refused account keeps it but adds nothing to
    // the totals.
    beta->setLastDaySales(3);
    const auto gamma = AddAccount(m.project, QStringLiteral("gamma"), 50, 80);
    QSignalSpy redraws(&m.cycle, &RefreshCycle::salesDisplayUpdateDue);
    QSignalSpy sounds(&m.cycle, &RefreshCycle::saleSoundDue);
    QSignalSpy signedIn(m_service, &MarketplaceService::signedIn);

    m.cycle.StartRefresh();
    QVERIFY(m.cycle.refreshing());
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs);

    // One prompt only, for beta's refusal; the refused sign-in also emits no signedIn, so only
    // alpha and gamma appear, in list order.
    QCOMPARE(m.prompts.messages().size(), 1);
    QVERIFY(m.prompts.messages().first().text.contains(QStringLiteral("your beta account!")));
    QCOMPARE(signedIn.count(), 2);
    QCOMPARE(signedIn.at(0).first().toString(), QStringLiteral("alpha-login"));
    QCOMPARE(signedIn.at(1).first().toString(), QStringLiteral("gamma-login"));

    QCOMPARE(alpha->LastPeriodSales(), 1234.56);
    QCOMPARE(alpha->LastDaySales(), 120.5);
    QCOMPARE(beta->LastPeriodSales(), 10.0);
    QCOMPARE(beta->LastDaySales(), 3.0);
    QCOMPARE(gamma->LastPeriodSales(), 80.0);
    QCOMPARE(gamma->LastDaySales(), 0.0);
    // Only accounts read in this cycle count: alpha 1234.56 at 100% plus gamma 80 at 50% (40)
    // gives 1274.56; beta's stored 10 at 50% would have made 1279.56.
    QCOMPARE(m.cycle.TotalPeriodSales(), 1234.56 + 40.0);
    // Alpha's 120.50 plus gamma's 0.00 at half share; beta's stored 3 is left out for the same
    // reason as above.
    QCOMPARE(m.cycle.TotalDaySales(), 120.5);
    QCOMPARE(m.cycle.ServiceHour(), qint16(1));
    QVERIFY(m.cycle.SaleSeen());
    // A single sale sound for the whole cycle, even though the figures were read from two
    // accounts.
    QCOMPARE(sounds.count(), 1);
    // One redraw per account actually read: alpha and gamma here, while the hanging test below
    // reads one account and sees one.
    QCOMPARE(redraws.count(), 2);
    // The position ends one past the last account: three accounts end at 4, and the four-account
    // test below ends at 5.
    QCOMPARE(m.cycle.AccountPosition(), 4);
    // Once the cycle is over, the window title is back to the brand's plain title.
    QCOMPARE(m.cycle.title(), WindowTitle(m.brand));
}

void MonitorAgainstLocalService::hangingRedesignedAndRefusedAccountsLetTheGoodOneBeReadInTheSameCycle()
{
    MarketplaceAccount hanging = serviceAccount("hanging", "$70.00", "$7.00", "9:00:00 PST");
    // The Silent page never answers, so only the page time-out ends its load.
    hanging.page = MarketplaceAccount::Page::Silent;
    m_service->setAccount(hanging);
    MarketplaceAccount redesigned = serviceAccount("redesigned", "$60.00", "$6.00", "9:00:00 PST");
    // The Redesigned page loads, but without the markers the monitor looks for.
    redesigned.page = MarketplaceAccount::Page::Redesigned;
    m_service->setAccount(redesigned);
    MarketplaceAccount refused = serviceAccount("refused", "$50.00", "$5.00", "9:00:00 PST");
    refused.password = QStringLiteral("changed at the service");
    m_service->setAccount(refused);
    m_service->setAccount(serviceAccount("good", "$20.00", "$2.00", "9:00:00 PST"));

    // A short time-out, so that the hanging page's end comes within the test.
    PageLoadLimits limits;
    // Four seconds instead of the default, so the silent page times out well inside the widened
    // wait below.
    limits.pageTimeoutMs = 4000;
    DocumentBrowser wbStats(limits);
    MonitorFixture m(&wbStats);
    const auto hangingAccount = AddAccount(m.project, QStringLiteral("hanging"), 100, 5);
    hangingAccount->setLastDaySales(1);
    const auto redesignedAccount = AddAccount(m.project, QStringLiteral("redesigned"), 100, 6);
    redesignedAccount->setLastDaySales(2);
    const auto refusedAccount = AddAccount(m.project, QStringLiteral("refused"), 100, 7);
    const auto goodAccount = AddAccount(m.project, QStringLiteral("good"), 100, 8);
    QSignalSpy titles(&m.cycle, &RefreshCycle::titleChanged);
    QSignalSpy signedIn(m_service, &MarketplaceService::signedIn);
    QSignalSpy redraws(&m.cycle, &RefreshCycle::salesDisplayUpdateDue);

    m.cycle.StartRefresh();
    // The silent page adds a full page time-out to the cycle, hence the wider limit.
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs + limits.pageTimeoutMs);

    // The hanging and redesigned accounts did sign in; their failure comes on the page after
    // sign-in, while the refused one never signs in.
    QCOMPARE(signedIn.count(), 3);
    QCOMPARE(signedIn.at(0).first().toString(), QStringLiteral("hanging-login"));
    QCOMPARE(signedIn.at(1).first().toString(), QStringLiteral("redesigned-login"));
    QCOMPARE(signedIn.at(2).first().toString(), QStringLiteral("good-login"));
    QCOMPARE(m_service->requestCount(QStringLiteral("/vendor/dashboard.htm")), 1);
    // Only the refusal raises a prompt; a time-out or an unrecognised page ends the account
    // without a box.
    QCOMPARE(m.prompts.messages().size(), 1);
    QVERIFY(m.prompts.messages().first().text.contains(QStringLiteral("your refused account!")));

    // Every failed account keeps the figures it had before the cycle.
    QCOMPARE(hangingAccount->LastPeriodSales(), 5.0);
    QCOMPARE(hangingAccount->LastDaySales(), 1.0);
    QCOMPARE(redesignedAccount->LastPeriodSales(), 6.0);
    QCOMPARE(redesignedAccount->LastDaySales(), 2.0);
    QCOMPARE(refusedAccount->LastPeriodSales(), 7.0);
    QCOMPARE(goodAccount->LastPeriodSales(), 20.0);
    QCOMPARE(goodAccount->LastDaySales(), 2.0);
    // Only the good account's fresh figures make up the totals: 20 and 2. The stored 5, 6 and 7 of
    // the three failed accounts are left out.
    QCOMPARE(m.cycle.TotalPeriodSales(), 20.0);
    QCOMPARE(m.cycle.TotalDaySales(), 2.0);
    QCOMPARE(redraws.count(), 1);
    QCOMPARE(m.cycle.AccountPosition(), 5);
    QCOMPARE(m.cycle.title(), WindowTitle(m.brand));
    QCOMPARE(titles.last().first().toString(), WindowTitle(m.brand));

    // The hanging account's status records both the kind of outcome and the load failure behind
    // it, a time-out.
    QCOMPARE(m.cycle.status(hangingAccount).kind, AccountStatus::Kind::NoAnswer);
    QCOMPARE(m.cycle.status(hangingAccount).failure, LoadFailure::TimedOut);
    QCOMPARE(m.cycle.status(redesignedAccount).kind, AccountStatus::Kind::NotRecognised);
    QCOMPARE(m.cycle.status(refusedAccount).kind, AccountStatus::Kind::Refused);
    const AccountStatus good = m.cycle.status(goodAccount);
    QCOMPARE(good.kind, AccountStatus::Kind::Read);
    // A read account's status carries the figures and the service hour parsed from its page, 9
    // from "9:00:00 PST".
    QCOMPARE(good.payPeriod, std::optional<double>(20.0));
    QCOMPARE(good.serviceHour, std::optional<qint16>(9));
}

// The first of three accounts has a wrong password: its box stays open through five refreshes, during which the other
// two are read in every refresh and their new sales told; no second box comes, though its sign-in is tried again at
// every refresh once its wait has passed.
void MonitorAgainstLocalService::wrongPasswordOnTheFirstAccountHoldsNothingBack()
{
    MarketplaceAccount alpha = serviceAccount("alpha", "$10.00", "$1.00", "9:00:00 PST");
    alpha.password = QStringLiteral("changed at the service");
    m_service->setAccount(alpha);
    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    // Prompts stay open until closed, so a second box for the same refusal would show up in
    // openMessages.
    m.prompts.holdOpenMessages(true);
    // Sound is switched on for this test.
    m.project.setPlaySound(true);
    const auto alphaAccount = AddAccount(m.project, QStringLiteral("alpha"), 100, 10);
    const auto betaAccount = AddAccount(m.project, QStringLiteral("beta"), 100, 20);
    const auto gammaAccount = AddAccount(m.project, QStringLiteral("gamma"), 100, 30);
    QSignalSpy signedIn(m_service, &MarketplaceService::signedIn);
    QSignalSpy refused(m_service, &MarketplaceService::signInRefused);
    QSignalSpy sales(&m.cycle, &RefreshCycle::newSaleSeen);

    // Each pass is one refresh; the figures served for beta and gamma rise by one dollar per pass,
    // so every refresh sees a new sale on both.
    for (int refresh = 1; refresh <= 5; ++refresh) {
        // A sale on each of the other two since the last refresh.
        m_service->setAccount(
            serviceAccount("beta", QStringLiteral("$%1.00").arg(20 + refresh), "$2.00", "9:00:00 PST"));
        m_service->setAccount(
            serviceAccount("gamma", QStringLiteral("$%1.00").arg(30 + refresh), "$3.00", "9:00:00 PST"));
        // Cleared per pass so the counts below belong to this refresh alone; the refused spy is
        // kept, so its count grows by one each pass.
        signedIn.clear();
        sales.clear();
        // Past the refused account's wait, so that its sign-in is tried, and refused, at every refresh.
        m.clock.advanceMinutes(5 * 60);

        m.cycle.StartRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs);

        // Exactly one refused sign-in per refresh: after five passes, five refusals.
        QCOMPARE(refused.count(), refresh);
        // The other two sign in once; their sessions carry the later refreshes.
        if (refresh == 1) {
            QCOMPARE(signedIn.count(), 2);
            QCOMPARE(signedIn.at(0).first().toString(), QStringLiteral("beta-login"));
            QCOMPARE(signedIn.at(1).first().toString(), QStringLiteral("gamma-login"));
        } else {
            QCOMPARE(signedIn.count(), 0);
        }
        // A new sale is told for beta, then gamma, in list order; the refused alpha before them
        // holds neither back.
        QCOMPARE(sales.count(), 2);
        QCOMPARE(sales.at(0).first().value<std::shared_ptr<CBAccount>>(), betaAccount);
        QCOMPARE(sales.at(1).first().value<std::shared_ptr<CBAccount>>(), gammaAccount);
        // Each pass stores the figure served for that pass: 21 to 25 for beta, 31 to 35 for gamma.
        QCOMPARE(betaAccount->LastPeriodSales(), 20.0 + refresh);
        QCOMPARE(gammaAccount->LastPeriodSales(), 30.0 + refresh);
        QCOMPARE(m.cycle.status(alphaAccount).kind, AccountStatus::Kind::Refused);
        // The one box, open all along.
        QCOMPARE(m.prompts.openMessages().size(), 1);
        QCOMPARE(m.prompts.messages().size(), 1);
    }
    // The one box that stays open names the refused alpha account.
    QVERIFY(m.prompts.messages().first().text.contains(QStringLiteral("your alpha account!")));
    // Alpha's stored 10 survives all five refused refreshes.
    QCOMPARE(alphaAccount->LastPeriodSales(), 10.0);
}

void MonitorAgainstLocalService::badFiguresOrDoubledMarkersLoseNothingStored()
{
    // A nickname that carries a marker's text puts that marker in the page twice, ahead of the real one.
    MarketplaceAccount doubled = serviceAccount("Daily Sales Snapshot", "$31.00", "$7.00", "11:00:00 PST");
    m_service->setAccount(doubled);
    // Blank figures and clock.
    m_service->setAccount(serviceAccount("blank", "", "", ""));
    // Text in place of each figure and of the clock, so nothing on the page parses.
    m_service->setAccount(serviceAccount("words", "pending", "n/a", "soon"));

    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    const auto first = AddAccount(m.project, QStringLiteral("Daily Sales Snapshot"), 100, 30);
    first->setLastDaySales(6);
    const auto blank = AddAccount(m.project, QStringLiteral("blank"), 100, 44);
    blank->setLastDaySales(4);
    const auto words = AddAccount(m.project, QStringLiteral("words"), 100, 55);
    words->setLastDaySales(5);

    m.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs);
    // Unreadable figures raise no prompt; only a refused sign-in does in these tests.
    QVERIFY(m.prompts.messages().isEmpty());
    // The pay-period marker came once and reads; today's first marker is the nickname's, whose cut holds no figure.
    QCOMPARE(first->LastPeriodSales(), 31.0);
    // The day figure is not read, so the stored 6 remains.
    QCOMPARE(first->LastDaySales(), 6.0);
    // Neither figure on the blank or the wordy page parses, so both accounts keep their stored
    // 44/4 and 55/5.
    QCOMPARE(blank->LastPeriodSales(), 44.0);
    QCOMPARE(blank->LastDaySales(), 4.0);
    QCOMPARE(words->LastPeriodSales(), 55.0);
    QCOMPARE(words->LastDaySales(), 5.0);
    // The period total comes from the one figure read, 31; the stored 44 and 55 are not counted,
    // and no day figure was read, so the day total is 0.
    QCOMPARE(m.cycle.TotalPeriodSales(), 31.0);
    QCOMPARE(m.cycle.TotalDaySales(), 0.0);
    QCOMPARE(m.cycle.ServiceHour(), qint16(1));
    QCOMPARE(m.cycle.AccountPosition(), 4);
}

void MonitorAgainstLocalService::quotedAttributesStillMatchTheMarkers()
{
    // The service quotes the attribute values in its markup.
    m_service->setQuotedMarkup(true);
    m_service->setAccount(serviceAccount("alpha", "$2,000.00", "$75.25", "23:59:00 PST"));
    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    const auto alpha = AddAccount(m.project, QStringLiteral("alpha"));

    m.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs);
    QCOMPARE(alpha->LastPeriodSales(), 2000.0);
    QCOMPARE(alpha->LastDaySales(), 75.25);
    // The service hour is taken from the clock text "23:59:00 PST".
    QCOMPARE(m.cycle.ServiceHour(), qint16(23));
}

// A page nested thousands deep behind stray end tags used to end the program as it was read, and a page behind a
// thousand unclosed links was refused as too deep; both are read like any other, in the same cycle.
void MonitorAgainstLocalService::deepAndLinkHeavyPagesAreReadInOneCycle()
{
    m_service->setAccount(serviceAccount("alpha", "$10.00", "$1.00", "9:00:00 PST"));
    // Eight thousand repetitions of "<div></x>" ahead of alpha's page: each div opens one level
    // deeper, and the stray end tag closes none of them.
    m_service->setLeadingMarkup(QStringLiteral("alpha-login"), QByteArray("<div></x>").repeated(8000));
    m_service->setAccount(serviceAccount("beta", "$20.00", "$2.00", "9:00:00 PST"));
    QByteArray links;
    for (int i = 0; i < 1000; ++i) {
        // A thousand anchors that are never closed, ahead of beta's page.
        links += "<a href=/l" + QByteArray::number(i) + ">link ";
    }
    m_service->setLeadingMarkup(QStringLiteral("beta-login"), links);
    m_service->setAccount(serviceAccount("gamma", "$30.00", "$3.00", "9:00:00 PST"));
    // The parts are built one by one here, with a pacer without pauses, so that all three pages
    // are read in one cycle within the time-out.
    TallivoxProject project;
    RURedizizEdizire brand;
    DocumentBrowser wbStats;
    ManualClock clock;
    ScriptedPrompts prompts;
    ReadingPacer pacer(
        clock, [&project] { return project.CheckInterval(); }, ReadingPacer::Settings::withoutPauses());
    RefreshCycle cycle(project, brand, wbStats, clock, pacer, prompts);
    const auto alpha = AddAccount(project, QStringLiteral("alpha"));
    const auto beta = AddAccount(project, QStringLiteral("beta"));
    const auto gamma = AddAccount(project, QStringLiteral("gamma"));

    cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!cycle.refreshing(), kCycleTimeoutMs);
    QCOMPARE(alpha->LastPeriodSales(), 10.0);
    QCOMPARE(beta->LastPeriodSales(), 20.0);
    QCOMPARE(gamma->LastPeriodSales(), 30.0);
    // The three day figures 1, 2 and 3 add up to 6, which shows all three pages were read in the
    // same cycle.
    QCOMPARE(cycle.TotalDaySales(), 6.0);
    QVERIFY(prompts.messages().isEmpty());
}

void MonitorAgainstLocalService::credentialsReachOnlyTheServiceSignIn_data()
{
    // Markup put in the sign-in page's head; empty leaves the service's own.
    QTest::addColumn<QByteArray>("head");
    // Attributes of the sign-in form; empty leaves the service's own form, which posts to its own
    // sign-in address.
    QTest::addColumn<QByteArray>("formAttributes");
    QTest::addColumn<QByteArray>("redirectTo"); // where the sign-in POST is sent on; empty for nowhere
    // The redirect's HTTP status, 0 for rows without one.
    QTest::addColumn<int>("redirectStatus");
    QTest::addColumn<int>("outcome");
    // Status kinds go in as int so that they fit a test column.
    const int notRecognised = int(AccountStatus::Kind::NotRecognised);
    const int noAnswer = int(AccountStatus::Kind::NoAnswer);
    const QByteArray none;
    // Form rows: any action that leaves HTTPS on the service's own host and port, or that signs in
    // by GET, leaves the page not recognised and no password is sent.
    QTest::newRow("action on another host")
        << none << QByteArray("method=post action=\"https://login.clickbank.com/login.htm\"") << none << 0
        << notRecognised;
    QTest::newRow("action on another host in clear")
        << none << QByteArray("method=post action=\"http://www.attacker.example/login.htm\"") << none << 0
        << notRecognised;
    QTest::newRow("action in clear on the service's host")
        << none << QByteArray("method=post action=\"http://www.clickbank.com/login.htm\"") << none << 0
        << notRecognised;
    QTest::newRow("action on another port")
        << none << QByteArray("method=post action=\"https://www.clickbank.com:8443/login.htm\"") << none << 0
        << notRecognised;
    QTest::newRow("base href on another host")
        << QByteArray("<base href=\"https://login.clickbank.com/\">") << QByteArray("method=post action=\"login.htm\"")
        << none << 0 << notRecognised;
    QTest::newRow("base href in clear") << QByteArray("<base href=\"http://www.clickbank.com/\">")
                                        << QByteArray("method=post action=\"login.htm\"") << none << 0 << notRecognised;
    QTest::newRow("protocol-relative action")
        << none << QByteArray("method=post action=\"//login.clickbank.com/login.htm\"") << none << 0 << notRecognised;
    QTest::newRow("sign-in by GET") << none << QByteArray("method=get action=\"https://www.clickbank.com/login.htm\"")
                                    << none << 0 << notRecognised;
    QTest::newRow("no method is a GET") << none << QByteArray("action=\"https://www.clickbank.com/login.htm\"") << none
                                        << 0 << notRecognised;
    // Redirect rows: 307 and 308 keep the method and the body, so the sign-in POST would follow
    // them; any redirect away from the sign-in's own origin ends the account as NoAnswer.
    QTest::newRow("307 to another host") << none << none << QByteArray("https://login.clickbank.com/login.htm") << 307
                                         << noAnswer;
    QTest::newRow("308 to another host in clear")
        << none << none << QByteArray("http://www.attacker.example/login.htm") << 308 << noAnswer;
    QTest::newRow("307 to the service's host in clear")
        << none << none << QByteArray("http://www.clickbank.com/login.htm") << 307 << noAnswer;
    // A redirect that keeps to the sign-in's own origin is followed, form and all.
    QTest::newRow("307 on the service's host")
        << none << none << QByteArray("https://www.clickbank.com/login.htm") << 307 << int(AccountStatus::Kind::Read);
}

// Pages and redirects that would send the password to another host, or in clear: the other host is a second
// service on another loopback address that records whatever reaches it, trusted like the service itself.
void MonitorAgainstLocalService::credentialsReachOnlyTheServiceSignIn()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, formAttributes);
    QFETCH(QByteArray, redirectTo);
    QFETCH(int, redirectStatus);
    QFETCH(int, outcome);

    OtherHost otherHost;
    QString error;
    // The second server answers for both other host names, so a request that went there would be
    // recorded rather than lost.
    QVERIFY2(otherHost.start(*m_service,
                             {QStringLiteral("login.clickbank.com"), QStringLiteral("www.attacker.example")}, &error),
             qPrintable(error));

    // Kept as a copy because its password is what the checks below look for in the requests.
    const MarketplaceAccount served = serviceAccount("alpha", "$10.00", "$1.00", "9:00:00 PST");
    m_service->setAccount(served);
    m_service->setSignInForm(head, formAttributes);
    if (!redirectTo.isEmpty()) {
        // A redirect is only set for the redirect rows; it applies to the sign-in address itself.
        m_service->setRedirect(QUrl(QStringLiteral("https://www.clickbank.com/login.htm")), redirectTo, 1,
                               redirectStatus, true);
    }
    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    const auto alpha = AddAccount(m.project, QStringLiteral("alpha"), 100, 5);

    m.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs);

    // Nothing at all reached the other host.
    QCOMPARE(otherHost.receivedRequests().size(), 0);
    // The password went only to the service's sign-in address, encrypted, in a POST body.
    int sent = 0;
    // The password is looked for in the body, the query string and the referer of every request
    // the service recorded.
    for (const MarketplaceService::ReceivedRequest& request : m_service->receivedRequests()) {
        const bool carries = request.body.contains(served.password.toLatin1()) ||
                             request.query.contains(served.password.toLatin1()) ||
                             request.referer.contains(served.password.toLatin1());
        if (carries) {
            ++sent;
            // Any request carrying the password must be HTTPS to the service's host, a POST to
            // /login.htm, and hold it neither in the query nor in the referer; the failure message
            // prints the request's method and full address.
            QVERIFY2(request.secure && request.host == QLatin1String("www.clickbank.com") && request.method == "POST" &&
                         request.path == QLatin1String("/login.htm") &&
                         !request.query.contains(served.password.toLatin1()) &&
                         !request.referer.contains(served.password.toLatin1()),
                     qPrintable(QStringLiteral("%1 %2://%3%4?%5")
                                    .arg(QString::fromLatin1(request.method), request.secure ? "https" : "http",
                                         request.host, request.path, QString::fromLatin1(request.query))));
        }
    }
    // Sent once when the form is the service's own (and again on a redirect that kept to its origin), else never.
    QCOMPARE(sent,
             formAttributes.isEmpty() ? (redirectStatus != 0 && outcome == int(AccountStatus::Kind::Read) ? 2 : 1) : 0);
    // The outcome must match the row's expected status kind.
    QCOMPARE(int(m.cycle.status(alpha).kind), outcome);
    // Only a read account takes the served 10.00; in every other outcome the stored 5 remains.
    QCOMPARE(alpha->LastPeriodSales(), outcome == int(AccountStatus::Kind::Read) ? 10.0 : 5.0);
}

QTEST_GUILESS_MAIN(MonitorAgainstLocalService)
#include "tst_monitor_against_local_service.moc"
