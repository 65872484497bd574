// Accounts read through the marketplace's reporting API, beside one read through the sign-in, against the local
// marketplace under the real host names; the user's own time zone is not the service's.

#include "AccountFixtures.h"
#include "LocalMarketplace.h"
#include "MonitorFixture.h"

#include "history/SalesHistory.h"
#include "model/CBAccount.h"
#include "monitor/SaleAlerts.h"
#include "platform/web/CurlApiTransport.h"
#include "platform/web/DocumentBrowser.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

// Bounds each refresh cycle and the transport test's single answer, in milliseconds.
constexpr int kCycleTimeoutMs = 20000;
// Which nicks a key may read is set in each test by grant; the constants are only names.
const QByteArray kSharedKey = "API-shared0123456789abcdef";
const QByteArray kOwnKey = "API-own0123456789abcdef";

// Builds on AddAccount, then sets the login to the nick, clears the password and sets the key,
// which is how the tests below make an API account.
std::shared_ptr<CBAccount> AddApiAccount(TallivoxProject& project, const QString& nick, const QByteArray& key,
                                         double lastPeriodSales = 0)
{
    const std::shared_ptr<CBAccount> account = AddAccount(project, nick, 100, lastPeriodSales);
    account->setAccountLogin(nick);
    account->setAccountPassword(QString());
    account->setAccountApiKey(QString::fromLatin1(key));
    // Periods begin on Wednesday 2 December 2026, and a fortnight later.
    account->setPayPeriodStart(QDate(2026, 12, 2));
    return account;
}

// A UTC instant in the test year; the fixture clock takes these, so test times do not depend on
// TZ.
QDateTime utc(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

} // namespace

class ApiAccountsRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aPasswordAccountAndTwoApiAccountsAreReadInOneCycle();
    void todayAndThePayPeriodFollowTheServicesCalendar_data();
    void todayAndThePayPeriodFollowTheServicesCalendar();
    void furtherPagesAreReadWhileTheApiAnswers206();
    void quirksAreReadAndUnusableAnswersChangeNothing_data();
    void quirksAreReadAndUnusableAnswersChangeNothing();
    void aRefusedKeyWaitsDoublingWhileTheOthersAreRead();
    void readingsOfAnAccountAreAMinuteApartUnlessItsKeyChanged();
    void aSwitchBetweenSignInAndKeyAnnouncesNoSale();
    void aNewSaleIsNamedOnceAcrossRestarts();
    void theKeyGoesOnlyToTheApiHostOverHttps_data();
    void theKeyGoesOnlyToTheApiHostOverHttps();

private:
    void refresh(MonitorFixture& m);

    // Rebuilt in init and torn down in cleanup, so grants, sales, quotas and request counts start
    // fresh in every test.
    std::unique_ptr<LocalMarketplace> m_marketplace;
    // Not owned: it points into m_marketplace and is cleared in cleanup before the marketplace is
    // destroyed.
    MarketplaceService* m_service = nullptr;
    std::unique_ptr<CurlApiTransport> m_transport;
};

void ApiAccountsRead::initTestCase()
{
    // The user is in Berlin; the service's day is Pacific.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C runtime take up the changed TZ for this process.
    tzset();
}

void ApiAccountsRead::init()
{
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    m_service = &m_marketplace->service();
    m_transport = std::make_unique<CurlApiTransport>();
}

void ApiAccountsRead::cleanup()
{
    // The transport goes first, then the pointer, then the server it talks to.
    m_transport.reset();
    m_service = nullptr;
    m_marketplace.reset();
}

// Starts one cycle and processes events until it ends; it fails after kCycleTimeoutMs.
void ApiAccountsRead::refresh(MonitorFixture& m)
{
    m.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle.refreshing(), kCycleTimeoutMs);
}

void ApiAccountsRead::aPasswordAccountAndTwoApiAccountsAreReadInOneCycle()
{
    MarketplaceAccount signIn;
    signIn.nick = QStringLiteral("pass-login");
    signIn.password = QStringLiteral("pass-pw");
    signIn.payPeriod = QStringLiteral("$300.00");
    signIn.today = QStringLiteral("$30.00");
    signIn.clock = QStringLiteral("5:10:00 PST");
    m_service->setAccount(signIn);
    MarketplaceApi& api = m_service->api();
    api.grant(kSharedKey, QStringLiteral("alpha"));
    api.grant(kSharedKey, QStringLiteral("beta"));
    // 13:10 UTC on Sunday 13 December is 05:10 Pacific; the period began on Wednesday 2 December.
    api.setDaySale(QStringLiteral("alpha"), QDate(2026, 12, 1), 999); // the period before
    // alpha's period sums 10 + 20 + 12.5 = 42.5, while the 999 lies before the period; that equals
    // its stored 42.5, so alpha shows no sale.
    api.setDaySale(QStringLiteral("alpha"), QDate(2026, 12, 2), 10);
    api.setDaySale(QStringLiteral("alpha"), QDate(2026, 12, 12), 20);
    api.setDaySale(QStringLiteral("alpha"), QDate(2026, 12, 13), 12.5);
    api.setDaySale(QStringLiteral("beta"), QDate(2026, 12, 13), 40);

    // The sign-in account is read through this browser; the API accounts are read through the
    // transport.
    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    m.clock.setNow(utc(12, 13, 13, 10));
    m.cycle.setApiTransport(m_transport.get());
    const auto password = AddAccount(m.project, QStringLiteral("pass"), 100, 0);
    const auto alpha = AddApiAccount(m.project, QStringLiteral("alpha"), kSharedKey, 42.5);
    const auto beta = AddApiAccount(m.project, QStringLiteral("beta"), kSharedKey, 0);
    // 50 percent halves beta's part of the totals only: its LastPeriodSales stays the full 40.
    beta->setAccountPercentage(50);
    QSignalSpy sales(&m.cycle, &RefreshCycle::newSaleSeen);

    refresh(m);

    QCOMPARE(password->LastPeriodSales(), 300.0);
    QCOMPARE(alpha->LastPeriodSales(), 42.5);
    QCOMPARE(alpha->LastDaySales(), 12.5);
    QCOMPARE(beta->LastPeriodSales(), 40.0);
    QCOMPARE(beta->LastDaySales(), 40.0);
    // Totals take beta at its share: 300 + 42.5 + 40 × 0.5.
    QCOMPARE(m.cycle.TotalPeriodSales(), 300.0 + 42.5 + 20.0);
    QCOMPARE(m.cycle.TotalDaySales(), 30.0 + 12.5 + 20.0);
    // 13:10 UTC less eight hours is 05:10 on the service's clock.
    QCOMPARE(m.cycle.ServiceHour(), qint16(5));
    QCOMPARE(m.cycle.status(alpha).kind, AccountStatus::Kind::Read);
    QCOMPARE(m.cycle.status(alpha).serviceHour, std::optional<qint16>(5));
    // alpha's period is as it was: only the sign-in account and beta grew.
    QCOMPARE(sales.count(), 2);
    QCOMPARE(sales.at(1).at(0).value<std::shared_ptr<CBAccount>>(), beta);
    // One reading each, and beta's new sale named with one more request.
    QCOMPARE(m_service->requestCount(QStringLiteral("/rest/1.3/quickstats/list")), 2);
    QCOMPARE(m_service->requestCount(QStringLiteral("/rest/1.3/orders2/list")), 1);
    // The shared key went out three times: two quickstats requests and one orders request.
    QCOMPARE(api.receivedKeys().count(kSharedKey), 3);
}

void ApiAccountsRead::todayAndThePayPeriodFollowTheServicesCalendar_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("weekly");
    QTest::addColumn<double>("today");
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("hour");
    // Sales: Tuesday 15 December 1, Wednesday 16 December 2, Thursday 17 December 4; earlier days of the period 8.
    // Pacific is UTC-8: 07:59 UTC on the 16th is 23:59 on Tuesday the 15th, the last minute of a period.
    QTest::newRow("last minute of a fortnight") << utc(12, 16, 7, 59) << false << 1.0 << 9.0 << 23;
    // One minute later is 00:00 Wednesday, a new period: today and the period both hold 2, and the
    // hour is 0.
    QTest::newRow("first minute of the next") << utc(12, 16, 8, 0) << false << 2.0 << 2.0 << 0;
    // 09:30 UTC is 01:30 Thursday: today holds 4, and the period holds 2 + 4 = 6.
    QTest::newRow("next day") << utc(12, 17, 9, 30) << false << 4.0 << 6.0 << 1;
    // Berlin is already on Wednesday at 01:00 while the service's Tuesday goes on.
    QTest::newRow("Berlin's Wednesday, the service's Tuesday") << utc(12, 16, 0, 30) << false << 1.0 << 9.0 << 16;
    // Every week: a period began on Wednesday 9 December too.
    QTest::newRow("weekly, the Tuesday") << utc(12, 16, 7, 0) << true << 1.0 << 1.0 << 23;
    QTest::newRow("weekly, the Wednesday") << utc(12, 16, 8, 30) << true << 2.0 << 2.0 << 0;
}

void ApiAccountsRead::todayAndThePayPeriodFollowTheServicesCalendar()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, weekly);
    QFETCH(double, today);
    QFETCH(double, period);
    QFETCH(int, hour);
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 8), 8);
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 15), 1);
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 16), 2);
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 17), 4);

    MonitorFixture m;
    m.clock.setNow(now);
    m.cycle.setApiTransport(m_transport.get());
    const auto gamma = AddApiAccount(m.project, QStringLiteral("gamma"), kOwnKey);
    gamma->setPayPeriodWeekly(weekly);

    refresh(m);

    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::Read);
    QCOMPARE(gamma->LastDaySales(), today);
    QCOMPARE(gamma->LastPeriodSales(), period);
    // A service hour of 0 is expected from the cycle as 1; every other hour passes through
    // unchanged.
    QCOMPARE(m.cycle.ServiceHour(), qint16(hour == 0 ? 1 : hour));
}

void ApiAccountsRead::furtherPagesAreReadWhileTheApiAnswers206()
{
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    // Three rows a page makes the API answer in several pages, which the reader must follow.
    api.setRowsPerPage(3);
    // Each day's sale equals its day number, from 2 through 13.
    for (int day = 2; day <= 13; ++day) {
        api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, day), day);
    }
    MonitorFixture m;
    m.clock.setNow(utc(12, 13, 20));
    m.cycle.setApiTransport(m_transport.get());
    const auto gamma = AddApiAccount(m.project, QStringLiteral("gamma"), kOwnKey);

    refresh(m);

    // Twelve days, three a page: four requests, the sums of all of them.
    QCOMPARE(m_service->requestCount(QStringLiteral("/rest/1.3/quickstats/list")), 4);
    // 2 + 3 + … + 13 = (2 + 13) × 12 / 2 = 90, so every page was summed; 20:00 UTC is noon of the
    // last day, which holds 13.
    QCOMPARE(gamma->LastPeriodSales(), double((2 + 13) * 12 / 2));
    QCOMPARE(gamma->LastDaySales(), 13.0);
}

void ApiAccountsRead::quirksAreReadAndUnusableAnswersChangeNothing_data()
{
    QTest::addColumn<QString>("quirk");
    QTest::addColumn<QByteArray>("broken");
    // true for quirks the reader must accept, false for answers that must change nothing.
    QTest::addColumn<bool>("understood");
    QTest::newRow("array of one as an object") << "arrays" << QByteArray() << true;
    QTest::newRow("missing values as objects") << "missing" << QByteArray() << true;
    QTest::newRow("both") << "both" << QByteArray() << true;
    QTest::newRow("plain text") << "" << QByteArray("Internal error, please try again") << false;
    QTest::newRow("an HTML page") << "" << QByteArray("<html><body>Maintenance</body></html>") << false;
    // quickStats as a string where rows are expected.
    QTest::newRow("rows as text") << "" << QByteArray(R"({"accountData":{"nickName":"gamma","quickStats":"x"}})")
                                  << false;
    QTest::newRow("a sale that is a word")
        << ""
        << QByteArray(
               R"({"accountData":[{"nickName":"gamma","quickStats":[{"quickStatDate":"2026-12-13T00:00:00Z","sale":"lots"}]}]})")
        << false;
    // The answer is well formed but names only another account.
    QTest::newRow("another account only")
        << "" << QByteArray(R"({"accountData":[{"nickName":"other","quickStats":[]}]})") << false;
}

void ApiAccountsRead::quirksAreReadAndUnusableAnswersChangeNothing()
{
    QFETCH(QString, quirk);
    QFETCH(QByteArray, broken);
    QFETCH(bool, understood);
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    api.setArraysOfOneAsObjects(quirk == QLatin1String("arrays") || quirk == QLatin1String("both"));
    api.setMissingValuesAsObjects(quirk == QLatin1String("missing") || quirk == QLatin1String("both"));
    if (!broken.isEmpty()) {
        // The broken answer is served for one request.
        api.setBrokenAnswer(broken, 1);
    }
    // Only today has sales: a single row would come as an object, the empty days' values as objects.
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 13), 7.25);
    MonitorFixture m;
    m.clock.setNow(utc(12, 13, 20));
    m.cycle.setApiTransport(m_transport.get());
    // The starting figures, 3 and 1, are what an unusable answer must leave in place.
    const auto gamma = AddApiAccount(m.project, QStringLiteral("gamma"), kOwnKey, 3);
    gamma->setLastDaySales(1);
    // Weekly, so today's 7.25 is the period's only sale and both figures read 7.25.
    gamma->setPayPeriodWeekly(true);

    refresh(m);

    if (understood) {
        QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::Read);
        QCOMPARE(gamma->LastPeriodSales(), 7.25);
        QCOMPARE(gamma->LastDaySales(), 7.25);
    } else {
        QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::NotUnderstood);
        QVERIFY(m.cycle.status(gamma).describe().contains(QStringLiteral("answer not understood")));
        QCOMPARE(gamma->LastPeriodSales(), 3.0);
        QCOMPARE(gamma->LastDaySales(), 1.0);
        // An account that was not understood adds nothing to the totals, not even its old 3.
        QCOMPARE(m.cycle.TotalPeriodSales(), 0.0);
    }
}

void ApiAccountsRead::aRefusedKeyWaitsDoublingWhileTheOthersAreRead()
{
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    api.grant(kSharedKey, QStringLiteral("alpha"));
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 13), 5);
    api.setDaySale(QStringLiteral("alpha"), QDate(2026, 12, 13), 6);
    MonitorFixture m;
    m.clock.setNow(utc(12, 13, 20));
    m.cycle.setApiTransport(m_transport.get());
    // A wrong key under the nick gamma, beside valid accounts that must not be held up by it.
    const auto wrong = AddApiAccount(m.project, QStringLiteral("gamma"), "API-wrong");
    const auto alpha = AddApiAccount(m.project, QStringLiteral("alpha"), kSharedKey);
    const auto gamma = AddApiAccount(m.project, QStringLiteral("gamma"), kOwnKey);
    gamma->setAccountLogin(QStringLiteral("gamma"));
    // The first wait follows the Check Interval.
    m.project.setCheckInterval(2);

    refresh(m);
    QCOMPARE(m.cycle.status(wrong).kind, AccountStatus::Kind::ApiRefused);
    QVERIFY(
        m.cycle.status(wrong).describe().startsWith(QStringLiteral("API key refused, or the day's quota is used up")));
    // Check interval 2 gives a first wait of 2 minutes from the refusal.
    QCOMPARE(m.cycle.status(wrong).heldUntil, m.clock.now().addSecs(2 * 60));
    QCOMPARE(alpha->LastDaySales(), 6.0);
    QCOMPARE(gamma->LastDaySales(), 5.0);
    const int sent = m_service->requestCount(QStringLiteral("/rest/1.3/quickstats/list"));

    // Within its wait the account is not asked for; the others are.
    m.clock.advanceSeconds(60);
    refresh(m);
    QCOMPARE(m_service->requestCount(QStringLiteral("/rest/1.3/quickstats/list")), sent + 2);
    QCOMPARE(m.cycle.status(wrong).kind, AccountStatus::Kind::ApiRefused);

    // Past it, asked again and refused again: the wait doubles, and doubles up to an hour.
    int waitMinutes = 2;
    for (int refusal = 0; refusal < 6; ++refusal) {
        // A clock set exactly at heldUntil counts as past the wait.
        m.clock.setNow(m.cycle.status(wrong).heldUntil);
        refresh(m);
        // The waits run 4, 8, 16, 32, then 64 and 128 capped to 60: six refusals reach the cap.
        waitMinutes = std::min(waitMinutes * 2, 60);
        QCOMPARE(m.cycle.status(wrong).heldUntil, m.clock.now().addSecs(waitMinutes * 60));
    }
    QCOMPARE(waitMinutes, 60);

    // A used-up day's quota is refused the same way; the other accounts go on.
    api.setDailyQuota(0);
    // 61 minutes passes even the capped 60-minute wait of the wrong key.
    m.clock.advanceSeconds(61 * 60);
    refresh(m);
    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::ApiRefused);
    QCOMPARE(m.cycle.status(alpha).kind, AccountStatus::Kind::ApiRefused);
    api.setDailyQuota(25000);
    api.resetQuotaUse();
    // Three minutes passes the 2-minute first wait that gamma got from the quota refusal.
    m.clock.advanceSeconds(3 * 60);
    refresh(m);
    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::Read);

    // The user mends the refused key: it is read at the next refresh, its wait notwithstanding.
    m.clock.setNow(m.cycle.status(wrong).heldUntil.addSecs(-60));
    wrong->setAccountApiKey(QString::fromLatin1(kOwnKey));
    refresh(m);
    QCOMPARE(m.cycle.status(wrong).kind, AccountStatus::Kind::Read);
}

void ApiAccountsRead::readingsOfAnAccountAreAMinuteApartUnlessItsKeyChanged()
{
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    // Both keys are granted to gamma, so the edited key below still reads.
    api.grant(kSharedKey, QStringLiteral("gamma"));
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 13), 5);
    MonitorFixture m;
    m.clock.setNow(utc(12, 13, 20));
    m.cycle.setApiTransport(m_transport.get());
    const auto gamma = AddApiAccount(m.project, QStringLiteral("gamma"), kOwnKey);
    const auto sent = [this] { return m_service->requestCount(QStringLiteral("/rest/1.3/quickstats/list")); };

    // The first reading goes at once.
    refresh(m);
    QCOMPARE(sent(), 1);
    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::Read);

    // "Refresh Now" half a minute later asks nothing: the figures stay, and the status says until when.
    m.clock.advanceSeconds(30);
    refresh(m);
    QCOMPARE(sent(), 1);
    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::HeldBack);
    // The hold ends a minute after the last reading: 30 seconds gone, 30 to go.
    QCOMPARE(m.cycle.status(gamma).heldUntil, m.clock.now().addSecs(30));
    QCOMPARE(gamma->LastDaySales(), 5.0);

    // An edited key is read at once.
    gamma->setAccountApiKey(QString::fromLatin1(kSharedKey));
    refresh(m);
    QCOMPARE(sent(), 2);
    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::Read);

    // A minute after a reading, the next one goes.
    m.clock.advanceSeconds(59);
    // 59 seconds after the second reading, the account is still held; at exactly 60 seconds the
    // next reading goes.
    refresh(m);
    QCOMPARE(sent(), 2);
    m.clock.advanceSeconds(1);
    refresh(m);
    QCOMPARE(sent(), 3);
    QCOMPARE(m.cycle.status(gamma).kind, AccountStatus::Kind::Read);
}

void ApiAccountsRead::aSwitchBetweenSignInAndKeyAnnouncesNoSale()
{
    MarketplaceAccount signIn;
    signIn.nick = QStringLiteral("gamma-login");
    signIn.password = QStringLiteral("gamma-pw");
    signIn.payPeriod = QStringLiteral("$100.00");
    m_service->setAccount(signIn);
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 13), 104.5);

    DocumentBrowser wbStats;
    MonitorFixture m(&wbStats);
    m.clock.setNow(utc(12, 13, 20));
    m.cycle.setApiTransport(m_transport.get());
    // A sign-in account whose stored period is already 100, so the first refresh finds no growth.
    const auto gamma = AddAccount(m.project, QStringLiteral("gamma"), 100, 100);
    gamma->setPayPeriodWeekly(true);
    QSignalSpy sales(&m.cycle, &RefreshCycle::newSaleSeen);
    refresh(m);
    QCOMPARE(gamma->LastPeriodSales(), 100.0);

    // The login must equal the API nick for the key's reading to match this account.
    gamma->setAccountLogin(QStringLiteral("gamma"));
    gamma->setAccountApiKey(QString::fromLatin1(kOwnKey));
    refresh(m);
    // Weekly, so the period is today's 104.5: growth of 4.5 that came from the switch, not from a
    // sale.
    QCOMPARE(gamma->LastPeriodSales(), 104.5);
    QCOMPARE(sales.count(), 0);

    // The next growth is a sale again.
    api.setDaySale(QStringLiteral("gamma"), QDate(2026, 12, 13), 110);
    // 60 seconds, so the minute between readings has passed.
    m.clock.advanceSeconds(60);
    refresh(m);
    QCOMPARE(sales.count(), 1);
}

void ApiAccountsRead::aNewSaleIsNamedOnceAcrossRestarts()
{
    QTemporaryDir dir;
    // The history file outlives each run, while every run opens a new SalesHistory: a restart.
    const QString historyFile = dir.filePath(QStringLiteral("history.sqlite"));
    MarketplaceApi& api = m_service->api();
    api.grant(kOwnKey, QStringLiteral("gamma"));
    // Two orders a page of one: the naming reads every page.
    api.setRowsPerPage(1);
    api.addSale(QStringLiteral("gamma"),
                {utc(12, 13, 19, 5), QStringLiteral("RCPT0001"), QStringLiteral("Product Title"), 37.5});
    api.addSale(QStringLiteral("gamma"), {utc(12, 13, 19, 40), QStringLiteral("RCPT0002"), QString(), 10});
    // Yesterday's (Pacific) sale is not today's.
    api.addSale(QStringLiteral("gamma"), {utc(12, 13, 7, 0), QStringLiteral("RCPT0000"), QStringLiteral("Old"), 5});

    // Each call builds a fresh monitor over the same history and marketplace, refreshes once, and
    // collects the names and the e-mail text.
    const auto run = [&](double lastPeriodSales, double periodSales, QStringList* named, QString* mailText) {
        SalesHistory history(historyFile);
        QVERIFY(history.open());
        MonitorFixture m;
        m.project.setEnableEmail(true);
        m.clock.setNow(utc(12, 13, 20));
        m.cycle.setApiTransport(m_transport.get());
        // Receipts pass through the history before naming, which is what stops a second run from
        // naming them again.
        m.cycle.setReceiptFilter([&](const CBAccount& account, const QStringList& receipts) {
            return history.takeNewReceipts(account.AccountLogin(), receipts, m.clock.now());
        });
        const auto gamma = AddApiAccount(m.project, QStringLiteral("gamma"), kOwnKey, lastPeriodSales);
        gamma->setAccountPercentage(50);
        gamma->setNotifyEmails(QStringLiteral("me@example.com"));
        gamma->setPayPeriodWeekly(true);
        QSignalSpy names(&m.cycle, &RefreshCycle::saleNamed);
        QSignalSpy mails(&m.cycle, &RefreshCycle::saleMailDue);
        refresh(m);
        QCOMPARE(gamma->LastPeriodSales(), periodSales);
        // The second argument of saleNamed carries the name lines.
        for (const QList<QVariant>& signal : std::as_const(names)) {
            *named += signal.at(1).toStringList();
        }
        // The period grew from its stored figure, so exactly one sale mail is due.
        QCOMPARE(mails.count(), 1);
        // The sale's e-mail as it goes out: the page's line, then what sold.
        const QList<QVariant>& mail = mails.first();
        *mailText = SaleAlerts::Body(*gamma, mail.at(1).toString(), mail.at(2).toDouble(), mail.at(3).toStringList());
    };

    QStringList named;
    QString mailText;
    // Today holds 37.5 + 10 = 47.5 and the period adds the earlier 5 for 52.5; half of 52.5 is
    // 26.25.
    run(0, 52.5, &named, &mailText);
    // The user's share of each new receipt; a receipt without a title goes by its number.
    QCOMPARE(named, QStringList({QStringLiteral("+$18.75 Product Title"), QStringLiteral("+$5.00 RCPT0002")}));
    QCOMPARE(mailText, QStringLiteral("Daily Sales: $47.50\r\ngamma: +$26.25 new sales (your share)\r\n"
                                      "+$18.75 Product Title\r\n+$5.00 RCPT0002"));

    // After a restart the same receipts are a sale no more: announced without names, never named twice.
    named.clear();
    // Starting again from 0, the same growth is announced, but the history yields no receipts to
    // name.
    run(0, 52.5, &named, &mailText);
    QCOMPARE(named, QStringList());
    QCOMPARE(mailText, QStringLiteral("Daily Sales: $47.50\r\ngamma: +$26.25 new sales (your share)"));

    api.addSale(QStringLiteral("gamma"), {utc(12, 13, 19, 50), QStringLiteral("RCPT0003"), QStringLiteral("New"), 2});
    // named is empty after the second run, so this list is the third run's own; half of the new 2
    // is 1.00.
    run(52.5, 54.5, &named, &mailText);
    QCOMPARE(named, QStringList({QStringLiteral("+$1.00 New")}));
}

void ApiAccountsRead::theKeyGoesOnlyToTheApiHostOverHttps_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // The only allowed form: HTTPS to the API host on the default port, with no user info.
    QTest::newRow("the API") << "https://api.clickbank.com/rest/1.3/quickstats/accounts" << true;
    QTest::newRow("plain http") << "http://api.clickbank.com/rest/1.3/quickstats/accounts" << false;
    QTest::newRow("the web host") << "https://www.clickbank.com/rest/1.3/quickstats/accounts" << false;
    QTest::newRow("a look-alike") << "https://api.clickbank.com.example.net/rest/1.3/" << false;
    QTest::newRow("another port") << "https://api.clickbank.com:8443/rest/1.3/" << false;
    QTest::newRow("user info") << "https://x@api.clickbank.com/rest/1.3/" << false;
}

void ApiAccountsRead::theKeyGoesOnlyToTheApiHostOverHttps()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    // The static check must agree with what the live request below does.
    QCOMPARE(CurlApiTransport::IsApiAddress(url), allowed);

    m_service->api().grant(kOwnKey, QStringLiteral("gamma"));
    std::optional<ApiAnswer> answer;
    m_transport->get({url, kOwnKey, 1}, [&](const ApiAnswer& a) { answer = a; });
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), kCycleTimeoutMs);
    // A refused address returns status 0 without sending anything; an allowed one gets 200.
    QCOMPARE(answer->status, allowed ? 200 : 0);
    // Any request that carried the key must have come over HTTPS to the API host.
    for (const MarketplaceService::ReceivedRequest& request : m_service->receivedRequests()) {
        if (request.authorization.contains(kOwnKey)) {
            QVERIFY(request.secure);
            QCOMPARE(request.host, QStringLiteral("api.clickbank.com"));
        }
    }
    // Refused addresses never reach the local marketplace at all.
    QCOMPARE(m_service->receivedRequests().size(), allowed ? 1 : 0);
}

QTEST_GUILESS_MAIN(ApiAccountsRead)
#include "tst_api_accounts_read.moc"
