// An account the user adds, or edits in its login, password or API key, is read at once against the local
// marketplace: alone while no refresh runs, else by the refresh if its turn is still to come, or right after it.
// Other edits read nothing, and the accounts not changed are not asked again.

#include "AccountFixtures.h"
#include "LocalMarketplace.h"
#include "MonitorFixture.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "platform/web/CurlApiTransport.h"
#include "platform/web/DocumentBrowser.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

namespace {

// Upper bound for waiting on a whole refresh or a reading alone; the wait helpers stop early as
// soon as their condition holds.
constexpr int kCycleTimeoutMs = 20000;
const QByteArray kApiKey = "API-epsilon0123456789abcdef";
const QString kNormalTitle = QStringLiteral("Tallivox - v 1.0.3 - From ");

// Builds one account as the local marketplace serves it: the login and password it accepts, and
// the pay-period figure it reports after sign-in. The day figure and clock are fixed so that only
// the pay period differs between accounts.
MarketplaceAccount serviceAccount(const QString& login, const QString& password, const QString& payPeriod)
{
    MarketplaceAccount account;
    account.nick = login;
    account.password = password;
    account.payPeriod = payPeriod;
    account.today = QStringLiteral("$1.00");
    account.clock = QStringLiteral("9:00:00 PST");
    return account;
}

// Short form whose login and password follow from the nick; for example, "alpha" signs in as
// "alpha-login" with "alpha-pw". The fixtures' accounts are assumed to use the same pattern, since
// the sign-ins the tests expect are these names.
MarketplaceAccount serviceAccount(const QString& nick, const QString& payPeriod)
{
    return serviceAccount(nick + QStringLiteral("-login"), nick + QStringLiteral("-pw"), payPeriod);
}

// Holds one monitor per test: the browser the fixture reads pages through, the fixture's project,
// clock and cycle, and the transport that API-key accounts are read over. `fixture` takes
// `&browser`, so `browser` must stay declared before it.
struct Monitor {
    DocumentBrowser browser;
    MonitorFixture fixture{&browser};
    CurlApiTransport transport;

    Monitor()
    {
        // Sunday 13 December 2026, 05:10 at the service; the API account's period began on Wednesday the 2nd.
        fixture.clock.setNow(QDateTime(QDate(2026, 12, 13), QTime(13, 10), QTimeZone::utc()));
        // Without a transport, the accounts that carry an API key would have nothing to read them
        // through.
        fixture.cycle.setApiTransport(&transport);
    }
    RefreshCycle& cycle() { return fixture.cycle; }
    std::shared_ptr<CBAccount> add(const QString& nick) { return AddAccount(fixture.project, nick); }
    bool refresh()
    {
        cycle().StartRefresh();
        // Returns false if the cycle is still refreshing after kCycleTimeoutMs, so callers can
        // QVERIFY that the refresh finished.
        return QTest::qWaitFor([this] { return !cycle().refreshing(); }, kCycleTimeoutMs);
    }
};

// Each status the cycle gave, as "nick: kind".
QStringList Turns(const QSignalSpy& statuses)
{
    QStringList turns;
    for (const QList<QVariant>& status : statuses) {
        turns << QStringLiteral("%1: %2")
                     .arg(status.at(0).value<std::shared_ptr<CBAccount>>()->AccountNick())
                     .arg(int(status.at(1).value<AccountStatus>().kind));
    }
    return turns;
}

QString Read(const QString& nick)
{
    return QStringLiteral("%1: %2").arg(nick).arg(int(AccountStatus::Kind::Read));
}

} // namespace

class ChangedAccountsReadAtOnce : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aChangeAtRestIsReadAtOnceAlone_data();
    void aChangeAtRestIsReadAtOnceAlone();
    void aChangeDuringARefreshIsReadByItOrRightAfterIt_data();
    void aChangeDuringARefreshIsReadByItOrRightAfterIt();
    void aRefreshStartedDuringAReadingAloneReadsEveryAccountOnce();

private:
    std::unique_ptr<LocalMarketplace> m_marketplace;
    MarketplaceService* m_service = nullptr;
};

// Each test gets a fresh marketplace that knows alpha ($10), beta ($20), gamma ($30) and delta
// ($40). It also knows a second alpha login worth $15, and grants the API key to epsilon with a
// day sale of 5 on the 13th.
void ChangedAccountsReadAtOnce::init()
{
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    // When the local server cannot start, the message it gives becomes the failure text.
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    m_service = &m_marketplace->service();
    m_service->setAccount(serviceAccount(QStringLiteral("alpha"), QStringLiteral("$10.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("beta"), QStringLiteral("$20.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("gamma"), QStringLiteral("$30.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("delta"), QStringLiteral("$40.00")));
    m_service->setAccount(
        serviceAccount(QStringLiteral("alpha-other-login"), QStringLiteral("alpha-pw"), QStringLiteral("$15.00")));
    m_service->api().grant(kApiKey, QStringLiteral("epsilon"));
    m_service->api().setDaySale(QStringLiteral("epsilon"), QDate(2026, 12, 13), 5);
}

void ChangedAccountsReadAtOnce::cleanup()
{
    if (m_service != nullptr) {
        // Every test must end with no session mix-up recorded by the service, checked here so that
        // no test has to repeat it.
        QCOMPARE(m_service->sessionMixUps(), QStringList());
    }
    m_service = nullptr;
    m_marketplace.reset();
}

void ChangedAccountsReadAtOnce::aChangeAtRestIsReadAtOnceAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("readNick"); // the account read at once; none when empty
    QTest::addColumn<QStringList>("signIns");
    QTest::addColumn<double>("payPeriod"); // of the account read
    QTest::addColumn<double>("totalPeriodSales");
    // The expected totals start from the last refresh's 30 (alpha 10 + beta 20) and swap in the
    // changed account's figure. Adding delta gives 30 + 40 = 70; alpha's other login gives 15 + 20
    // = 35; the new password's $11 gives 11 + 20 = 31.
    QTest::newRow("account added") << "added"
                                   << "delta" << QStringList{"delta-login"} << 40.0 << 70.0;
    QTest::newRow("login edited") << "login"
                                  << "alpha" << QStringList{"alpha-other-login"} << 15.0 << 35.0;
    QTest::newRow("password edited") << "password"
                                     << "alpha" << QStringList{"alpha-login"} << 11.0 << 31.0;
    // API-key accounts do not sign in through pages, so no sign-ins are expected. A new epsilon
    // adds 5 to give 35; alpha turned into epsilon replaces its 10, giving 5 + 20 = 25.
    QTest::newRow("account added with an API key") << "api"
                                                   << "epsilon" << QStringList() << 5.0 << 35.0;
    QTest::newRow("API key given to an account") << "key"
                                                 << "epsilon" << QStringList() << 5.0 << 25.0;
    // Edits that leave the login, password and key alone read nothing, so the total stays at the
    // last refresh's 30.
    QTest::newRow("nickname edited") << "nick" << QString() << QStringList() << 0.0 << 30.0;
    QTest::newRow("share and e-mails edited") << "share" << QString() << QStringList() << 0.0 << 30.0;
    QTest::newRow("account removed") << "removed" << QString() << QStringList() << 0.0 << 30.0;
}

void ChangedAccountsReadAtOnce::aChangeAtRestIsReadAtOnceAlone()
{
    QFETCH(QString, change);
    QFETCH(QString, readNick);
    QFETCH(QStringList, signIns);
    QFETCH(double, payPeriod);
    QFETCH(double, totalPeriodSales);
    Monitor m;
    std::shared_ptr<CBAccount> alpha = m.add(QStringLiteral("alpha"));
    m.add(QStringLiteral("beta"));
    // A full refresh first, so that there are figures, sign-ins and a refresh end to compare the
    // single reading against.
    QVERIFY(m.refresh());
    QCOMPARE(m.cycle().TotalPeriodSales(), 30.0);
    const QStringList signInsBefore = m_service->signIns();
    const int accountPagesBefore = m_service->requestCount(QStringLiteral("/account/mainMenu.htm"));
    const QDateTime refreshEnd = m.cycle().lastRefreshEnd();
    // Five minutes later; the minute count taken after this must not move, because a reading alone
    // is not a refresh.
    m.fixture.clock.advanceMinutes(5);
    const int minutes = m.cycle().MinuteCount();

    std::shared_ptr<CBAccount> changed = alpha;
    if (change == QLatin1String("added")) {
        changed = m.add(QStringLiteral("delta"));
    } else if (change == QLatin1String("login")) {
        alpha->setAccountLogin(QStringLiteral("alpha-other-login"));
    } else if (change == QLatin1String("password")) {
        // The service learns the new password, with a new figure, before the account does, so the
        // reading can only succeed with the edited password.
        m_service->setAccount(
            serviceAccount(QStringLiteral("alpha-login"), QStringLiteral("alpha-new-pw"), QStringLiteral("$11.00")));
        alpha->setAccountPassword(QStringLiteral("alpha-new-pw"));
    } else if (change == QLatin1String("api") || change == QLatin1String("key")) {
        if (change == QLatin1String("api")) {
            changed = m.add(QStringLiteral("epsilon"));
        } else {
            alpha->setAccountNick(QStringLiteral("epsilon"));
        }
        changed->setAccountLogin(QStringLiteral("epsilon"));
        changed->setAccountApiKey(QString::fromLatin1(kApiKey));
        // The period start is the 2nd, which holds the 13th where the day sale of 5 was granted.
        changed->setPayPeriodStart(QDate(2026, 12, 2));
    } else if (change == QLatin1String("nick")) {
        alpha->setAccountNick(QStringLiteral("renamed"));
    } else if (change == QLatin1String("share")) {
        alpha->setAccountPercentage(50);
        alpha->setNotifyEmails(QStringLiteral("me@example.com"));
    } else {
        // The local `alpha` and `changed` are dropped as well, so nothing is left pointing at the
        // removed account.
        m.fixture.project.Accounts().Remove(1);
        alpha.reset();
        changed.reset();
    }
    QSignalSpy titles(&m.cycle(), &RefreshCycle::titleChanged);
    QSignalSpy statuses(&m.cycle(), &RefreshCycle::accountStatusChanged);
    QSignalSpy ended(&m.cycle(), &RefreshCycle::refreshEnded);
    QSignalSpy banners(&m.cycle(), &RefreshCycle::bannerRotationDue);
    // The changes are only handed over here; the spies are set up first so that they catch every
    // signal the reading emits.
    m.cycle().takeAccountChanges();
    // Once the dialog that made the change has returned to the event loop, not inside it.
    QVERIFY(!m.cycle().refreshing());
    // Lets the deferred reading start, which is why refreshing() is true just below when an
    // account has to be read.
    QCoreApplication::processEvents();

    if (readNick.isEmpty()) {
        QVERIFY(!m.cycle().refreshing());
        QCOMPARE(titles.count(), 0);
        QCOMPARE(m_service->signIns(), signInsBefore);
        QCOMPARE(m_service->requestCount(QStringLiteral("/account/mainMenu.htm")), accountPagesBefore);
        QCOMPARE(m.cycle().TotalPeriodSales(), totalPeriodSales);
        return;
    }
    QVERIFY(m.cycle().refreshing());
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, kCycleTimeoutMs);
    QVERIFY(!m.cycle().refreshing());
    // That one account, and no other.
    QCOMPARE(Turns(statuses), QStringList{Read(readNick)});
    QCOMPARE(m_service->signIns(), signInsBefore + signIns);
    QCOMPARE(m_service->requestCount(QStringLiteral("/account/mainMenu.htm")),
             accountPagesBefore + (signIns.isEmpty() ? 0 : 1));
    QCOMPARE(changed->LastPeriodSales(), payPeriod);
    // The refresh's totals with the account's new figures in place of its old ones.
    QCOMPARE(m.cycle().TotalPeriodSales(), totalPeriodSales);
    // The title says so while it reads; the banner and the interval's count are the refresh's own.
    QCOMPARE(titles.count(), 2);
    QCOMPARE(titles.first().first().toString(), QStringLiteral("(Refreshing...)  ") + kNormalTitle);
    QCOMPARE(titles.last().first().toString(), kNormalTitle);
    QCOMPARE(banners.count(), 0);
    QCOMPARE(m.cycle().MinuteCount(), minutes);
    // No refresh: the other accounts' figures are as old as the last one, which the strip's tip names.
    QCOMPARE(m.cycle().lastRefreshEnd(), refreshEnd);

    // Read once: telling the cycle again of nothing new reads nothing.
    m.cycle().takeAccountChanges();
    QCoreApplication::processEvents();
    QVERIFY(!m.cycle().refreshing());
    QCOMPARE(ended.count(), 1);
}

void ChangedAccountsReadAtOnce::aChangeDuringARefreshIsReadByItOrRightAfterIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("signIns");
    QTest::addColumn<QStringList>("turns");
    QTest::addColumn<int>("readings"); // the refresh, and the reading alone after it
    QTest::addColumn<double>("totalPeriodSales");
    // The three turns that every ordinary refresh emits, in account order.
    const QStringList eachOnce{Read("alpha"), Read("beta"), Read("gamma")};
    // Changed while beta is read: alpha's turn has passed, gamma's is still to come.
    QTest::newRow("turn passed: read right after the refresh")
        << "alpha" << QStringList{"alpha-login", "beta-login", "gamma-login", "alpha-login"}
        << eachOnce + QStringList{Read("alpha")} << 2 << 11.0 + 20 + 30;
    // Gamma's new $33 is picked up in its own turn, so 10 + 20 + 33 = 63 comes from one refresh.
    // When alpha changes, its $11 comes from a second reading after the refresh, giving 11 + 20 +
    // 30 = 61.
    QTest::newRow("turn to come: read by the refresh")
        << "gamma" << QStringList{"alpha-login", "beta-login", "gamma-login"} << eachOnce << 1 << 10.0 + 20 + 33;
    // Delta, added mid-refresh, is appended to the refresh's own turns: 10 + 20 + 30 + 40 = 100,
    // with one refresh end.
    QTest::newRow("added: read by the refresh")
        << "added" << QStringList{"alpha-login", "beta-login", "gamma-login", "delta-login"}
        << eachOnce + QStringList{Read("delta")} << 1 << 10.0 + 20 + 30 + 40;
}

void ChangedAccountsReadAtOnce::aChangeDuringARefreshIsReadByItOrRightAfterIt()
{
    QFETCH(QString, change);
    QFETCH(QStringList, signIns);
    QFETCH(QStringList, turns);
    QFETCH(int, readings);
    QFETCH(double, totalPeriodSales);
    Monitor m;
    const auto alpha = m.add(QStringLiteral("alpha"));
    m.add(QStringLiteral("beta"));
    const auto gamma = m.add(QStringLiteral("gamma"));
    QSignalSpy statuses(&m.cycle(), &RefreshCycle::accountStatusChanged);
    QSignalSpy ended(&m.cycle(), &RefreshCycle::refreshEnded);
    QSignalSpy banners(&m.cycle(), &RefreshCycle::bannerRotationDue);
    // The change is made at sign-in position 2, which the data rows treat as beta's turn. Every
    // other position is ignored, so the change happens exactly once per run.
    connect(&m.cycle(), &RefreshCycle::signInStarted, this, [&](int position) {
        if (position != 2) {
            return;
        }
        if (change == QLatin1String("added")) {
            m.add(QStringLiteral("delta"));
        } else {
            const std::shared_ptr<CBAccount>& edited = change == QLatin1String("alpha") ? alpha : gamma;
            const QString figure =
                change == QLatin1String("alpha") ? QStringLiteral("$11.00") : QStringLiteral("$33.00");
            // The service and the account both get "new-pw" and the new figure, keeping the
            // account's login so that only the password changes.
            m_service->setAccount(serviceAccount(edited->AccountLogin(), QStringLiteral("new-pw"), figure));
            edited->setAccountPassword(QStringLiteral("new-pw"));
        }
        m.cycle().takeAccountChanges();
    });

    m.cycle().StartRefresh();
    // Waits for the expected number of turns first; the reading alone after the refresh may begin
    // only after the refresh itself has stopped.
    QTRY_COMPARE_WITH_TIMEOUT(statuses.count(), int(turns.size()), kCycleTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m.cycle().refreshing(), kCycleTimeoutMs);
    // Nothing more follows.
    QCoreApplication::processEvents();
    QVERIFY(!m.cycle().refreshing());
    QCOMPARE(Turns(statuses), turns);
    QCOMPARE(m_service->signIns(), signIns);
    QCOMPARE(ended.count(), readings);
    // Only the refresh rotates the banner; a reading alone after it does not.
    QCOMPARE(banners.count(), 1);
    QCOMPARE(m.cycle().TotalPeriodSales(), totalPeriodSales);
}

void ChangedAccountsReadAtOnce::aRefreshStartedDuringAReadingAloneReadsEveryAccountOnce()
{
    Monitor m;
    m.add(QStringLiteral("alpha"));
    m.add(QStringLiteral("beta"));
    // Delta is added only after a full refresh, so its hand-over starts a reading alone.
    QVERIFY(m.refresh());
    const auto delta = m.add(QStringLiteral("delta"));
    QSignalSpy statuses(&m.cycle(), &RefreshCycle::accountStatusChanged);
    QSignalSpy ended(&m.cycle(), &RefreshCycle::refreshEnded);
    m.cycle().takeAccountChanges();
    QCoreApplication::processEvents();
    QVERIFY(m.cycle().refreshing());

    // "Refresh Now" while delta is read alone: the refresh starts over at the first account and reads delta in its
    // turn; no reading alone follows.
    QVERIFY(m.refresh());
    QCoreApplication::processEvents();
    QVERIFY(!m.cycle().refreshing());
    QCOMPARE(Turns(statuses), (QStringList{Read("alpha"), Read("beta"), Read("delta")}));
    QCOMPARE(ended.count(), 1);
    // Delta signs in once: the refresh takes over its reading instead of repeating it. The total
    // is then 10 + 20 + 40 = 70.
    QCOMPARE(m_service->signIns().count(QStringLiteral("delta-login")), 1);
    QCOMPARE(delta->LastPeriodSales(), 40.0);
    QCOMPARE(m.cycle().TotalPeriodSales(), 70.0);
}

QTEST_GUILESS_MAIN(ChangedAccountsReadAtOnce)
#include "tst_changed_accounts_read_at_once.moc"
