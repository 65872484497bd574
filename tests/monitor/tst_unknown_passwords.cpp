// Accounts and an SMTP server whose passwords the keychain has not given (locked, or no answer in time): nothing
// is sent with an empty password, and nobody is told to mend an account that is fine.

#include "AccountFixtures.h"
#include "KeychainAnswer.h"
#include "Loopback.h"
#include "MonitorFixture.h"
#include "SecretServiceClient.h"

#include "LocalMarketplace.h"
#include "ManualClock.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "monitor/SaleAlerts.h"
#include "platform/ConnectionSettings.h"
#include "platform/keychain/SystemKeychain.h"
#include "platform/mail/MailSender.h"
#include "platform/web/DocumentBrowser.h"
#include "plugins/api/SaleSound.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

constexpr int kCycleTimeoutMs = 20000;

MarketplaceAccount serviceAccount(const QString& nick, const QString& payPeriod)
{
    MarketplaceAccount account;
    account.nick = nick + QStringLiteral("-login");
    account.password = nick + QStringLiteral("-pw");
    account.payPeriod = payPeriod;
    account.today = QStringLiteral("$1.00");
    account.clock = QStringLiteral("10:00:00 PST");
    return account;
}

// An account as a load leaves it when its password is in the keychain but could not be read.
void ForgetPassword(CBAccount& account)
{
    account.setCredentialKey(QStringLiteral("account/") + account.AccountNick());
    account.forgetAccountPassword();
}

class SilentSound final : public SaleSound {
public:
    void play(const QString&) override {}
};

} // namespace

class UnknownPasswords : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void accountWithoutItsPasswordIsLeftOutUntilARefreshKnowsIt();
    void keychainThatHangsHoldsNoOtherAccountBack_data();
    void keychainThatHangsHoldsNoOtherAccountBack();
    void noMailIsSentWithAnUnknownSmtpPassword_data();
    void noMailIsSentWithAnUnknownSmtpPassword();

private:
    std::unique_ptr<LocalMarketplace> m_marketplace;
    MarketplaceService* m_service = nullptr;
};

void UnknownPasswords::init()
{
    m_marketplace = std::make_unique<LocalMarketplace>();
    QString error;
    QVERIFY2(m_marketplace->start(&error), qPrintable(error));
    m_service = &m_marketplace->service();
}

void UnknownPasswords::cleanup()
{
    m_service = nullptr;
    m_marketplace.reset();
}

void UnknownPasswords::accountWithoutItsPasswordIsLeftOutUntilARefreshKnowsIt()
{
    m_service->setAccount(serviceAccount(QStringLiteral("alpha"), QStringLiteral("$100.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("beta"), QStringLiteral("$200.00")));
    m_service->setAccount(serviceAccount(QStringLiteral("gamma"), QStringLiteral("$300.00")));
    DocumentBrowser wbStats;
    MonitorFixture f(&wbStats);
    AddAccount(f.project, QStringLiteral("alpha"));
    const auto beta = AddAccount(f.project, QStringLiteral("beta"), 100, 150);
    beta->setLastDaySales(7);
    AddAccount(f.project, QStringLiteral("gamma"));
    ForgetPassword(*beta);
    QSignalSpy signedIn(m_service, &MarketplaceService::signedIn);
    QSignalSpy refused(m_service, &MarketplaceService::signInRefused);
    QSignalSpy waiting(&f.cycle, &RefreshCycle::keychainWaitChanged);

    f.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!f.cycle.refreshing(), kCycleTimeoutMs);
    QCOMPARE(signedIn.count(), 2);
    QCOMPARE(signedIn.at(0).first().toString(), QStringLiteral("alpha-login"));
    QCOMPARE(signedIn.at(1).first().toString(), QStringLiteral("gamma-login"));
    QCOMPARE(refused.count(), 0);
    QVERIFY(f.prompts.messages().isEmpty());
    QCOMPARE(beta->LastPeriodSales(), 150.0);
    QCOMPARE(beta->LastDaySales(), 7.0);
    QCOMPARE(f.cycle.TotalPeriodSales(), 400.0);
    QCOMPARE(waiting.count(), 1);
    QCOMPARE(waiting.at(0).first().toStringList(), QStringList{"beta"});
    QCOMPARE(f.cycle.status(beta).kind, AccountStatus::Kind::WaitingForKeychain);

    // Once the keychain gives it, the next refresh reads the account; the others' sessions still live.
    beta->setAccountPassword(QStringLiteral("beta-pw"));
    f.cycle.StartRefresh();
    QTRY_VERIFY_WITH_TIMEOUT(!f.cycle.refreshing(), kCycleTimeoutMs);
    QCOMPARE(signedIn.count(), 3);
    QCOMPARE(signedIn.at(2).first().toString(), QStringLiteral("beta-login"));
    QCOMPARE(beta->LastPeriodSales(), 200.0);
    QCOMPARE(f.cycle.status(beta).kind, AccountStatus::Kind::Read);
    QCOMPARE(waiting.count(), 2);
    QCOMPARE(waiting.at(1).first().toStringList(), QStringList());
}

void UnknownPasswords::keychainThatHangsHoldsNoOtherAccountBack_data()
{
    QTest::addColumn<bool>("answersInTime");
    QTest::newRow("keychain answers within its wait") << true;
    QTest::newRow("keychain answers after its wait") << false;
}

// The accounts whose passwords the project knows are read while the keychain is silent; those it holds are read in
// the same refresh once it answers, or by the next refresh when its wait passed first.
void UnknownPasswords::keychainThatHangsHoldsNoOtherAccountBack()
{
    QFETCH(bool, answersInTime);
    for (const QString& nick : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}) {
        m_service->setAccount(serviceAccount(nick, QStringLiteral("$100.00")));
    }
    SystemKeychain keychain;
    DocumentBrowser wbStats;
    MonitorFixture f(&wbStats);
    f.project.setKeychain(&keychain, answersInTime ? 30s : 1s);
    const auto alpha = AddAccount(f.project, QStringLiteral("alpha"));
    for (const QString& nick : {QStringLiteral("beta"), QStringLiteral("gamma")}) {
        const auto account = AddAccount(f.project, nick);
        ForgetPassword(*account);
        const auto written = AnswerOf([&](Keychain::Callback done) {
            keychain.WriteSecret(account->CredentialKey(), nick + QStringLiteral("-pw"), std::move(done));
        });
        QVERIFY(written && written->status == KeychainStatus::Done);
    }
    QSignalSpy signedIn(m_service, &MarketplaceService::signedIn);
    QSignalSpy waiting(&f.cycle, &RefreshCycle::keychainWaitChanged);

    QVERIFY(SecretServiceClient::PauseDaemon());
    auto resume = qScopeGuard([] { SecretServiceClient::ResumeDaemon(); });
    f.cycle.StartRefresh();
    QTRY_COMPARE_WITH_TIMEOUT(alpha->LastPeriodSales(), 100.0, kCycleTimeoutMs);
    QVERIFY(f.project.FetchingPasswords());
    if (answersInTime) {
        // The refresh waits for the keychain rather than leave its accounts to the next one.
        QVERIFY(f.cycle.refreshing());
        QVERIFY(SecretServiceClient::ResumeDaemon());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!f.cycle.refreshing(), kCycleTimeoutMs);
        QCOMPARE(waiting.count(), 1);
        QCOMPARE(waiting.at(0).first().toStringList(), (QStringList{"beta", "gamma"}));
        QVERIFY(SecretServiceClient::ResumeDaemon());
        f.cycle.StartRefresh();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!f.cycle.refreshing(), kCycleTimeoutMs);
    QStringList logins;
    for (const QList<QVariant>& signIn : signedIn) {
        logins << signIn.first().toString();
    }
    QVERIFY2(logins.startsWith(QStringLiteral("alpha-login")), qPrintable(logins.join(' ')));
    logins.sort();
    QCOMPARE(logins.last(2), (QStringList{"beta-login", "gamma-login"}));
    QCOMPARE(waiting.last().first().toStringList(), QStringList());
    QCOMPARE(f.cycle.TotalPeriodSales(), 300.0);

    // The passwords the keychain gave are no edit of the user's: another change reads nothing again.
    QSignalSpy titles(&f.cycle, &RefreshCycle::titleChanged);
    alpha->setAccountNick(QStringLiteral("renamed"));
    f.cycle.takeAccountChanges();
    QCoreApplication::processEvents();
    QVERIFY(!f.cycle.refreshing());
    QCOMPARE(titles.count(), 0);
}

void UnknownPasswords::noMailIsSentWithAnUnknownSmtpPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("sent");
    QTest::newRow("authenticated, password unknown") << "mailer" << false;
    QTest::newRow("no authentication") << "" << true;
}

void UnknownPasswords::noMailIsSentWithAnUnknownSmtpPassword()
{
    QFETCH(QString, user);
    QFETCH(bool, sent);
    // A project file saved with the SMTP password in the keychain, loaded where none gives it.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("accts.dat"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QStringLiteral("<TallivoxProject><SMTPHost>mail.example.com</SMTPHost><SMTPUser>%1</SMTPUser>"
                             "<SMTPPW/><SMTPCredentialKey>smtp/key</SMTPCredentialKey></TallivoxProject>")
                  .arg(user)
                  .toUtf8());
    out.close();
    TallivoxProject project;
    project.LoadFromXML(file);
    QVERIFY(!project.SMTPPWKnown());

    SilentSound sound;
    MailOutbox outbox;
    ManualClock clock;
    SaleAlerts notifications(project, sound, outbox, clock);
    CBAccount account;
    account.setNotifyEmails(QStringLiteral("owner@example.com"));
    notifications.SendNotificationEmail(account, QStringLiteral("$1.00"), 1);
    // A send under way has its sender; none was made for a send that was not attempted.
    QCOMPARE(!notifications.findChildren<MailSender*>().isEmpty(), sent);
    QVERIFY(outbox.finish(std::chrono::seconds(5)));
}

QTEST_MAIN(UnknownPasswords)
#include "tst_unknown_passwords.moc"
