// The daily digest on the manual clock: at its hour, once, not for a day the program did not run then, not twice
// after a restart; and the digest e-mail through a real SMTP server (aiosmtpd) on loopback, to every account's
// addresses, each once.

#include "Loopback.h"
#include "ManualClock.h"
#include "ProcessSettings.h"
#include "SmtpTestServer.h"

#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/AlertMail.h"
#include "monitor/DailyDigest.h"
#include "monitor/ServiceCalendar.h"

#include <QJsonArray>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// Carries no time zone, so it is local time, which the digest hour is compared against.
QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

std::shared_ptr<CBAccount> addAccount(TallivoxProject& project, const QString& nick, double percentage,
                                      const QString& notifyEmails)
{
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(nick + QStringLiteral("-login"));
    account->setAccountPercentage(percentage);
    account->setNotifyEmails(notifyEmails);
    project.Accounts().Add(account);
    return account;
}

// Each status carries TimedOut as its failure, so that describe() has a cause to print whatever
// the kind.
AccountStatus statusOf(AccountStatus::Kind kind, const QDateTime& time)
{
    AccountStatus status;
    status.kind = kind;
    status.time = time;
    status.failure = LoadFailure::TimedOut;
    return status;
}

// The service day of each digest sent, by its first line.
QStringList digestDays(const QSignalSpy& spy)
{
    QStringList days;
    for (const QList<QVariant>& signal : spy) {
        days << signal.first().toString().section(QStringLiteral("\r\n"), 0, 0);
    }
    return days;
}

// The day is the service's calendar day for `at`, written long in the default locale, as the
// digest text itself writes it.
QString firstLine(const QDateTime& at)
{
    return QStringLiteral("Daily digest for ") + QLocale().toString(ServiceCalendar::Today(at), QLocale::LongFormat);
}

} // namespace

class tst_DailyDigest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void sentAtItsHourOnceADay();
    void notSentForADayTheProgramWasNotRunningAtTheHour();
    void notSentTwiceAfterARestart();
    void offSendsNothing();
    void textHoldsEveryAccountTheTotalAndWhatIsNotCurrent();
    void recipientsAreEveryAccountsAddressesEachOnce_data();
    void recipientsAreEveryAccountsAddressesEachOnce();
    void digestArrivesThroughARealServer();

private:
    TallivoxProject m_project;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<DailyDigest> m_digest;
    void start(const QDateTime& at);
};

void tst_DailyDigest::init()
{
    // The old digest is destroyed before the project it was built from is replaced.
    m_digest.reset();
    m_project = TallivoxProject();
    m_project.Alerts().dailyDigest = true;
    m_project.Alerts().digestHour = 20;
    // Every test starts with digests on at hour 20 and one account, Alpha, with an address.
    addAccount(m_project, QStringLiteral("Alpha"), 100, QStringLiteral("a@x.y"));
}

// The program starts at `at`: its minute tick checks the digest, as the program wires it.
void tst_DailyDigest::start(const QDateTime& at)
{
    m_digest.reset();
    m_clock = std::make_unique<ManualClock>(at);
    // No status function is passed here; these tests only count digestDue, not the text's status
    // lines.
    m_digest = std::make_unique<DailyDigest>(m_project, *m_clock, nullptr);
    connect(m_clock.get(), &Clock::minuteElapsed, m_digest.get(), &DailyDigest::check);
    m_clock->startMinuteTimer();
}

void tst_DailyDigest::sentAtItsHourOnceADay()
{
    // Starts at 19:50: nine minutes reach 19:59 with no digest, and one more reaches 20:00, when
    // the digest is due.
    start(local(13, 19, 50));
    QSignalSpy digests(m_digest.get(), &DailyDigest::digestDue);
    m_clock->advanceMinutes(9);
    QCOMPARE(digests.size(), 0);
    // 20:00: due.
    m_clock->advanceMinutes(1);
    QCOMPARE(digests.size(), 1);
    QCOMPARE(m_project.Alerts().digestSentOn, QDate(2026, 12, 13));
    // The rest of the day, and the next day up to its hour: nothing more.
    m_clock->advanceMinutes(24 * 60 - 1);
    QCOMPARE(digests.size(), 1);
    m_clock->advanceMinutes(1);
    QCOMPARE(digests.size(), 2);
    QCOMPARE(digestDays(digests), (QStringList{firstLine(local(13, 20)), firstLine(local(14, 20))}));
}

void tst_DailyDigest::notSentForADayTheProgramWasNotRunningAtTheHour()
{
    // Started after the hour: none today, and none late for it.
    start(local(13, 21, 0));
    QSignalSpy digests(m_digest.get(), &DailyDigest::digestDue);
    // From 21:00 to midnight nothing is sent, because the 13th's hour passed before the program
    // started.
    m_clock->advanceMinutes(3 * 60);
    QCOMPARE(digests.size(), 0);
    // The machine slept through the 14th; it wakes on the 15th before the hour.
    m_clock->setNow(local(15, 8, 0));
    // From 08:00 on the 15th, twelve and a half hours reach 20:30; only the 15th's digest is sent,
    // and none for the 14th.
    m_clock->advanceMinutes(12 * 60 + 30);
    QCOMPARE(digestDays(digests), QStringList{firstLine(local(15, 20))});
}

void tst_DailyDigest::notSentTwiceAfterARestart()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("accts.dat"));
    start(local(13, 19, 59));
    QSignalSpy digests(m_digest.get(), &DailyDigest::digestDue);
    m_clock->advanceMinutes(1);
    QCOMPARE(digests.size(), 1);
    // The file saved after sending holds digestSentOn, so a restart that loads it knows the 13th
    // is done.
    QVERIFY(m_project.SaveToXML(file, nullptr, TallivoxProject::KeychainWrites::None));

    // Restarted within the same hour, from the file the program wrote.
    m_digest.reset();
    m_project = TallivoxProject();
    QVERIFY(m_project.LoadFromXML(file));
    QVERIFY(m_project.Alerts().dailyDigest);
    start(local(13, 20, 10));
    QSignalSpy again(m_digest.get(), &DailyDigest::digestDue);
    // From 20:10 to 21:10, still the 13th, nothing is sent.
    m_clock->advanceMinutes(60);
    QCOMPARE(again.size(), 0);
}

void tst_DailyDigest::offSendsNothing()
{
    m_project.Alerts().dailyDigest = false;
    start(local(13, 19, 30));
    QSignalSpy digests(m_digest.get(), &DailyDigest::digestDue);
    m_clock->advanceMinutes(2 * 60);
    QCOMPARE(digests.size(), 0);
    // With digests off, no send date is recorded either.
    QVERIFY(!m_project.Alerts().digestSentOn.isValid());
}

void tst_DailyDigest::textHoldsEveryAccountTheTotalAndWhatIsNotCurrent()
{
    // 12:30 in the service's day (Pacific): 20:30 UTC.
    const QDateTime now(QDate(2026, 12, 13), QTime(20, 30), QTimeZone::utc());
    TallivoxProject project;
    const auto alpha = addAccount(project, QStringLiteral("Alpha"), 50, QString());
    // Each row scales the figures by the account's share: Alpha at 50% shows 25 as $12.50 and 500
    // as $250.00.
    alpha->setLastDaySales(25);
    alpha->setLastPeriodSales(500);
    alpha->setLastReadTime(now.addSecs(-600));
    const auto beta = addAccount(project, QStringLiteral("Beta"), 100, QString());
    beta->setLastDaySales(7.5);
    beta->setLastPeriodSales(80);
    beta->setLastReadTime(now.addSecs(-1200));
    // Read yesterday (service time): its "today" is no longer today's, its pay period still holds.
    const auto gamma = addAccount(project, QStringLiteral("Gamma"), 100, QString());
    gamma->setLastDaySales(99);
    gamma->setLastPeriodSales(40);
    // Gamma is a day old, so its today shows "-" and is left out of the total: 12.50 + 7.50 =
    // 20.00.
    gamma->setLastReadTime(now.addDays(-1));

    // Beta and Gamma get statuses that are not Read, so they are listed under "Not current" with
    // describe(). Alpha counts as current.
    const auto statusOfAccount = [&](const std::shared_ptr<CBAccount>& account) {
        if (account == beta) {
            return statusOf(AccountStatus::Kind::NoAnswer, QDateTime(now.date(), QTime(14, 5)));
        }
        if (account == gamma) {
            return statusOf(AccountStatus::Kind::Refused, QDateTime(now.date(), QTime(14, 6)));
        }
        return statusOf(AccountStatus::Kind::Read, now);
    };
    const QString text =
        DailyDigest::Text(ServiceCalendar::Today(now), DayFigures::Rows(project.Accounts(), now), statusOfAccount);
    // Each account that is not current with its status as its row tells it.
    const QString expected = QStringLiteral("Daily digest for %1\r\n"
                                            "\r\n"
                                            "Alpha: today $12.50, pay period $250.00\r\n"
                                            "Beta: today $7.50, pay period $80.00\r\n"
                                            "Gamma: today -, pay period $40.00\r\n"
                                            "\r\n"
                                            "Total today: $20.00\r\n"
                                            "Not current:\r\n"
                                            "Beta: %2\r\n"
                                            "Gamma: %3")
                                 .arg(QLocale().toString(QDate(2026, 12, 13), QLocale::LongFormat),
                                      statusOfAccount(beta).describe(), statusOfAccount(gamma).describe());
    QCOMPARE(text, expected);

    // With every status Read, the list gives way to one closing sentence.
    const QString allCurrent =
        DailyDigest::Text(ServiceCalendar::Today(now), DayFigures::Rows(project.Accounts(), now),
                          [&](const std::shared_ptr<CBAccount>&) { return statusOf(AccountStatus::Kind::Read, now); });
    QVERIFY(allCurrent.endsWith(QStringLiteral("Total today: $20.00\r\nEvery account is current.")));
}

void tst_DailyDigest::recipientsAreEveryAccountsAddressesEachOnce_data()
{
    QTest::addColumn<QStringList>("accountAddresses");
    QTest::addColumn<QString>("recipients");
    QTest::newRow("one account") << QStringList{"a@x.y"} << "a@x.y";
    QTest::newRow("shared address, other case") << QStringList{"a@x.y, b@x.y", "B@X.Y; c@x.y"} << "a@x.y, b@x.y, c@x.y";
    QTest::newRow("display names kept, address counted")
        << QStringList{"\"Doe, Bob\" <b@x.y>", "b@x.y, d@x.y"} << "\"Doe, Bob\" <b@x.y>, d@x.y";
    // Entries without an address, such as an empty one or "nobody", add nothing; when none has
    // one, the result is empty.
    QTest::newRow("accounts without addresses") << QStringList{"", "nobody", "e@x.y"} << "e@x.y";
    QTest::newRow("none at all") << QStringList{"", "nobody"} << "";
}

void tst_DailyDigest::recipientsAreEveryAccountsAddressesEachOnce()
{
    QFETCH(QStringList, accountAddresses);
    QFETCH(QString, recipients);
    TallivoxProject project;
    for (const QString& addresses : accountAddresses) {
        addAccount(project, QStringLiteral("n"), 100, addresses);
    }
    QCOMPARE(AlertMail::Recipients(project.Accounts()), recipients);
}

void tst_DailyDigest::digestArrivesThroughARealServer()
{
    ResetProcessSettings();
    InstallCatchAllMapping();
    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("plain")), qPrintable(server.error()));
    // Mail sent to port 25 is routed to the test server, which accepts plain messages.
    server.routeTo(25);

    // At 20:00 local time on the 13th; the figures were read ten minutes before.
    const QDateTime now = local(13, 20);
    TallivoxProject project;
    project.setSMTPHost(QLatin1String(SmtpTestServer::kHost));
    project.setSMTPBody(QStringLiteral("Sales Watch <watch@x.y>"));
    project.Alerts().dailyDigest = true;
    project.Alerts().digestHour = 20;
    const auto alpha = addAccount(project, QStringLiteral("Alpha"), 50, QStringLiteral("me@x.y, partner@x.y"));
    alpha->setLastDaySales(250);
    alpha->setLastPeriodSales(1200);
    alpha->setLastReadTime(now.addSecs(-600));
    const auto beta = addAccount(project, QStringLiteral("Beta"), 100, QStringLiteral("ME@x.y"));
    beta->setLastDaySales(37.5);
    beta->setLastPeriodSales(412.25);
    beta->setLastReadTime(now.addSecs(-600));

    // The clock starts one minute before the hour, so the first advance reaches 20:00 and the
    // digest is due.
    ManualClock clock(now.addSecs(-60));
    DailyDigest digest(project, clock, [&](const std::shared_ptr<CBAccount>& account) {
        return statusOf(account == beta ? AccountStatus::Kind::NoAnswer : AccountStatus::Kind::Read, now.addSecs(-600));
    });
    MailOutbox outbox;
    AlertMail mail(project, outbox);
    // The digest's text becomes the body of one alert mail, whose subject ends in " - Daily
    // Digest".
    connect(&digest, &DailyDigest::digestDue, &mail,
            [&mail](const QString& text) { mail.send(QStringLiteral(" - Daily Digest"), text); });
    QSignalSpy finished(&mail, &AlertMail::sendFinished);
    connect(&clock, &Clock::minuteElapsed, &digest, &DailyDigest::check);
    clock.startMinuteTimer();
    clock.advanceMinutes(1);

    QVERIFY(server.waitForMessages(1));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(finished.first().first().value<MailResult>().sent);
    const QJsonObject message = server.messages().first();
    QStringList recipients;
    for (const QJsonValue& value : message.value(QStringLiteral("recipients")).toArray()) {
        recipients << value.toString();
    }
    QCOMPARE(recipients, (QStringList{QStringLiteral("me@x.y"), QStringLiteral("partner@x.y")}));
    const QString content = message.value(QStringLiteral("content")).toString();
    QVERIFY(content.contains(QStringLiteral("\r\nSubject: ClickBank Sales Update - Daily Digest\r\n")));
    // The body begins after the first blank line, which ends the headers.
    const QString body = content.mid(content.indexOf(QLatin1String("\r\n\r\n")) + 4);
    // Alpha at 50% shows 250 as $125.00 and 1200 as $600.00. The total is 125 + 37.50 = 162.50,
    // and Beta, with no answer, is not current.
    QVERIFY(body.contains(QStringLiteral("\r\nAlpha: today $125.00, pay period $600.00\r\n"
                                         "Beta: today $37.50, pay period $412.25\r\n"
                                         "\r\n"
                                         "Total today: $162.50\r\n"
                                         "Not current:\r\n"
                                         "Beta: No answer at ")));
    // Shown in the test's log, as the server took it.
    qInfo("The digest as the server received it:\n%s", qPrintable(content));
    // Waits up to five seconds for the outbox to finish sending before the settings are reset.
    QVERIFY(outbox.finish(std::chrono::seconds(5)));
    ResetProcessSettings();
}

QTEST_GUILESS_MAIN(tst_DailyDigest)
#include "tst_daily_digest.moc"
