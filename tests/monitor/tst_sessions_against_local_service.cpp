// Sessions kept between refreshes, against the local marketplace over HTTPS: each account signs in once and is then
// read with its account page alone, in a cookie jar of its own; an ended session signs in again within the turn as
// far as the pacing allows; a refused account waits before it is tried again, unless its password is edited.

#include "AccountFixtures.h"
#include "MonitorFixture.h"

#include "LocalMarketplace.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "platform/web/DocumentBrowser.h"

#include <QTest>

#include <memory>

namespace {

constexpr int kCycleTimeoutMs = 20000;

MarketplaceAccount serviceAccount(const QString& nick, const QString& payPeriod)
{
    MarketplaceAccount account;
    account.nick = nick + QStringLiteral("-login");
    account.password = nick + QStringLiteral("-pw");
    account.payPeriod = payPeriod;
    account.today = QStringLiteral("$1.00");
    account.clock = QStringLiteral("9:00:00 PST");
    return account;
}

struct Monitor {
    DocumentBrowser browser;
    MonitorFixture fixture{&browser};
    std::shared_ptr<CBAccount> alpha = AddAccount(fixture.project, QStringLiteral("alpha"));
    std::shared_ptr<CBAccount> beta = AddAccount(fixture.project, QStringLiteral("beta"));
    std::shared_ptr<CBAccount> gamma = AddAccount(fixture.project, QStringLiteral("gamma"));

    bool refresh()
    {
        fixture.cycle.StartRefresh();
        return QTest::qWaitFor([this] { return !fixture.cycle.refreshing(); }, kCycleTimeoutMs);
    }
    AccountStatus::Kind kindOf(const std::shared_ptr<CBAccount>& account) const
    {
        return fixture.cycle.status(account).kind;
    }
};

} // namespace

class SessionsAgainstLocalService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threeRefreshesOfThreeAccountsSignInThreeTimes();
    void anEndedSessionSignsInAgainWithinTheTurnThePacingAllows_data();
    void anEndedSessionSignsInAgainWithinTheTurnThePacingAllows();
    void aRefusedAccountWaitsUnlessItsPasswordIsEdited();
    void aRemovedAccountsSessionGoesWithIt();

private:
    std::unique_ptr<LocalMarketplace> m_marketplace;
    MarketplaceService* m_service = nullptr;
};

void SessionsAgainstLocalService::init()
{
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    m_service = &m_marketplace->service();
    m_service->setAccount(serviceAccount(QStringLiteral("alpha"), QStringLiteral("$10.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("beta"), QStringLiteral("$20.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("gamma"), QStringLiteral("$30.00")));
}

void SessionsAgainstLocalService::cleanup()
{
    // Whatever a test did, no request of one account carried another's session.
    if (m_service != nullptr) {
        QCOMPARE(m_service->sessionMixUps(), QStringList());
    }
    m_service = nullptr;
    m_marketplace.reset();
}

void SessionsAgainstLocalService::threeRefreshesOfThreeAccountsSignInThreeTimes()
{
    Monitor m;
    const QStringList everyAccount{QStringLiteral("alpha-login"), QStringLiteral("beta-login"),
                                   QStringLiteral("gamma-login")};
    for (int refresh = 1; refresh <= 3; ++refresh) {
        const qsizetype before = m_service->receivedRequests().size();
        // Each account's figures change between refreshes: a page of another account's session would show.
        m_service->setAccount(serviceAccount(QStringLiteral("alpha"), QStringLiteral("$1%1.00").arg(refresh)));
        m_service->setAccount(serviceAccount(QStringLiteral("beta"), QStringLiteral("$2%1.00").arg(refresh)));
        m_service->setAccount(serviceAccount(QStringLiteral("gamma"), QStringLiteral("$3%1.00").arg(refresh)));
        QVERIFY(m.refresh());
        QCOMPARE(m.alpha->LastPeriodSales(), 10.0 + refresh);
        QCOMPARE(m.beta->LastPeriodSales(), 20.0 + refresh);
        QCOMPARE(m.gamma->LastPeriodSales(), 30.0 + refresh);
        for (const auto& account : {m.alpha, m.beta, m.gamma}) {
            QCOMPARE(m.kindOf(account), AccountStatus::Kind::Read);
        }
        // The sessions live: one page per account, its account page.
        if (refresh > 1) {
            const QList<MarketplaceService::ReceivedRequest> requests = m_service->receivedRequests().mid(before);
            QCOMPARE(requests.size(), 3);
            for (const MarketplaceService::ReceivedRequest& request : requests) {
                QCOMPARE(request.path, QStringLiteral("/account/mainMenu.htm"));
                QVERIFY(request.secure);
            }
        }
        m.fixture.clock.advanceSeconds(10);
    }
    QCOMPARE(m_service->signIns(), everyAccount);
    QVERIFY(m.fixture.prompts.messages().isEmpty());
}

void SessionsAgainstLocalService::anEndedSessionSignsInAgainWithinTheTurnThePacingAllows_data()
{
    QTest::addColumn<bool>("endedAtOnce"); // else it outlives its idle lifetime
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("heldBackFirst");
    QTest::newRow("ended by the service, a minute later") << true << 61 << false;
    QTest::newRow("ended by the service, at once") << true << 5 << true;
    QTest::newRow("idle too long, a minute later") << false << 61 << false;
}

void SessionsAgainstLocalService::anEndedSessionSignsInAgainWithinTheTurnThePacingAllows()
{
    QFETCH(bool, endedAtOnce);
    QFETCH(int, secondsLater);
    QFETCH(bool, heldBackFirst);
    Monitor m;
    QVERIFY(m.refresh());
    const QDateTime firstSignIn = m.fixture.clock.now();
    m.fixture.clock.advanceSeconds(secondsLater);
    if (endedAtOnce) {
        m_service->endSessions(QStringLiteral("beta-login"));
    } else {
        // Idle past a short lifetime; the usual one again for the turns below, however slow the machine.
        m_service->setSessionIdleLifetime(std::chrono::milliseconds(200));
        QTest::qWait(400);
        QCOMPARE(m_service->liveSessions(QStringLiteral("beta-login")), 0);
        m_service->setSessionIdleLifetime(std::chrono::minutes(20));
    }
    m_service->setAccount(serviceAccount(QStringLiteral("beta"), QStringLiteral("$25.00")));

    QVERIFY(m.refresh());
    if (heldBackFirst) {
        // Too soon for another sign-in: the turn asks nothing more and keeps the figures it had.
        const AccountStatus held = m.fixture.cycle.status(m.beta);
        QCOMPARE(held.kind, AccountStatus::Kind::HeldBack);
        QCOMPARE(held.heldUntil, firstSignIn.addSecs(60));
        QCOMPARE(held.payPeriod, std::optional<double>(20.0));
        QCOMPARE(m.beta->LastPeriodSales(), 20.0);
        QCOMPARE(m.fixture.cycle.TotalPeriodSales(), 60.0);
        QVERIFY(held.describe().contains(QStringLiteral("09:01")));
        QCOMPARE(m_service->signIns().count(QStringLiteral("beta-login")), 1);
        m.fixture.clock.advanceSeconds(60);
        QVERIFY(m.refresh());
    }
    // The sign-in page came instead of the account page: the turn signed in and read the account at once.
    QCOMPARE(m.kindOf(m.beta), AccountStatus::Kind::Read);
    QCOMPARE(m.beta->LastPeriodSales(), 25.0);
    QCOMPARE(m_service->signIns().count(QStringLiteral("beta-login")), 2);
    QCOMPARE(m_service->signIns().size(), endedAtOnce ? 4 : 6);
    QCOMPARE(m.fixture.cycle.TotalPeriodSales(), 65.0);
}

void SessionsAgainstLocalService::aRefusedAccountWaitsUnlessItsPasswordIsEdited()
{
    MarketplaceAccount changed = serviceAccount(QStringLiteral("beta"), QStringLiteral("$20.00"));
    changed.password = QStringLiteral("new-pw");
    m_service->setAccount(changed);
    Monitor m;
    QCOMPARE(m.fixture.project.CheckInterval(), 30);
    QVERIFY(m.refresh());
    QCOMPARE(m.kindOf(m.beta), AccountStatus::Kind::Refused);
    QCOMPARE(m.fixture.prompts.messages().size(), 1);
    const QDateTime refused = m.fixture.clock.now();
    const auto attemptsOfBeta = [this] {
        int attempts = 0;
        for (const MarketplaceService::SignInAttempt& attempt : m_service->signInAttempts()) {
            attempts += attempt.nick == QLatin1String("beta-login") ? 1 : 0;
        }
        return attempts;
    };
    QCOMPARE(attemptsOfBeta(), 1);

    // Within the interval, no sign-in is tried and no box shows: the account waits, and says until when.
    for (int minutes : {1, 10, 29}) {
        m.fixture.clock.setNow(refused.addSecs(minutes * 60));
        QVERIFY(m.refresh());
        QCOMPARE(attemptsOfBeta(), 1);
        QCOMPARE(m.kindOf(m.beta), AccountStatus::Kind::HeldBack);
        QCOMPARE(m.fixture.cycle.status(m.beta).heldUntil, refused.addSecs(30 * 60));
        QCOMPARE(m.kindOf(m.alpha), AccountStatus::Kind::Read);
    }
    QCOMPARE(m.fixture.prompts.messages().size(), 1);

    // Once the wait is over it is tried again, refused again, and waits twice as long.
    m.fixture.clock.setNow(refused.addSecs(30 * 60));
    QVERIFY(m.refresh());
    QCOMPARE(attemptsOfBeta(), 2);
    QCOMPARE(m.kindOf(m.beta), AccountStatus::Kind::Refused);
    m.fixture.clock.advanceSeconds(60);
    QVERIFY(m.refresh());
    QCOMPARE(m.fixture.cycle.status(m.beta).heldUntil, refused.addSecs(90 * 60));

    // The edited password is tried at once, alone, and read in the same turn.
    m.beta->setAccountPassword(QStringLiteral("new-pw"));
    m.fixture.cycle.takeAccountChanges();
    QVERIFY(
        QTest::qWaitFor([&m] { return m.kindOf(m.beta) == AccountStatus::Kind::Read && !m.fixture.cycle.refreshing(); },
                        kCycleTimeoutMs));
    QCOMPARE(attemptsOfBeta(), 3);
    QCOMPARE(m.kindOf(m.beta), AccountStatus::Kind::Read);
    QCOMPARE(m.beta->LastPeriodSales(), 20.0);
    QCOMPARE(m_service->signIns(),
             (QStringList{QStringLiteral("alpha-login"), QStringLiteral("gamma-login"), QStringLiteral("beta-login")}));
}

void SessionsAgainstLocalService::aRemovedAccountsSessionGoesWithIt()
{
    Monitor m;
    QVERIFY(m.refresh());
    // The same login added again as a new account is a new session: it signs in, its jar empty.
    m.fixture.project.Accounts().Remove(2);
    m.beta.reset();
    m.fixture.cycle.takeAccountChanges();
    const auto again = AddAccount(m.fixture.project, QStringLiteral("beta"));
    QVERIFY(m.refresh());
    QCOMPARE(m.kindOf(again), AccountStatus::Kind::Read);
    QCOMPARE(m_service->signIns().count(QStringLiteral("beta-login")), 2);
    QCOMPARE(m_service->signIns().size(), 4);
}

QTEST_GUILESS_MAIN(SessionsAgainstLocalService)
#include "tst_sessions_against_local_service.moc"
