// The new-sale steps of the page reader: the sale sound (through the sound seam) and the notification e-mail,
// sent to a real SMTP server (aiosmtpd) on loopback.

#include "Loopback.h"
#include "ManualClock.h"
#include "ProcessSettings.h"
#include "RecordingSaleSound.h"
#include "SmtpTestServer.h"
#include "TestFiles.h"
#include "base/AppFolder.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"

#include "monitor/SaleAlerts.h"
#include "platform/ConnectionSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Wraps SmtpTestServer's host constant as a QString, so every test points the project's SMTP host
// at the same name the test server uses.
QString host()
{
    return QLatin1String(SmtpTestServer::kHost);
}

// The nick is always "nick", which is why every expected body line begins "nick:". The percentage
// defaults to 100, so the share equals the growth unless a test passes another value.
CBAccount account(const QString& notifyEmails, double percentage = 100)
{
    CBAccount result;
    result.setAccountNick(QStringLiteral("nick"));
    result.setNotifyEmails(notifyEmails);
    result.setAccountPercentage(percentage);
    return result;
}

// Reads the envelope recipients the server recorded for one message, in the order of its JSON
// array. A message without the key gives an empty list, because toArray() of a missing value is
// empty.
QStringList recipientsOf(const QJsonObject& message)
{
    QStringList list;
    for (const QJsonValue& value : message.value(QStringLiteral("recipients")).toArray()) {
        list << value.toString();
    }
    return list;
}

// The body as the server took it: what follows the blank line after the headers.
QString bodyOf(const QJsonObject& message)
{
    const QString content = message.value(QStringLiteral("content")).toString();
    // If no blank line is present, indexOf returns -1 and mid(3) drops only the first three
    // characters, so a message without headers gives a body that fails the comparison instead of
    // crashing.
    return content.mid(content.indexOf(QLatin1String("\r\n\r\n")) + 4);
}

} // namespace

// Each test builds its own SaleAlerts over the shared project, sound recorder, outbox and manual
// clock. Results are read from m_sound.played, the notificationEmailFinished signal and what the
// SMTP test server recorded.
class tst_SaleAlerts : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void soundPlaysTheAppFolderFileOnlyWhenPlaySoundIsOn_data();
    void soundPlaysTheAppFolderFileOnlyWhenPlaySoundIsOn();
    void soundOfAMissingFileIsAskedForTheAppFolderPath();
    void quietHoursSilenceTheSoundOnly_data();
    void quietHoursSilenceTheSoundOnly();
    void bodySaysWhatSold_data();
    void bodySaysWhatSold();

    void mailArrivesWithoutSoundWhenOnlyEmailIsOn();
    void addressesWithoutAtSignCreateNoSenderAndNoConnection_data();
    void addressesWithoutAtSignCreateNoSenderAndNoConnection();
    void emptyUserSendsWithoutAuthWhateverThePassword();
    void userWithServerWithoutTlsSendsNoAuthAndNoMail();
    void twoAccountsGetTwoMailsEachToItsOwnAddresses();
    void initialSenderLineBreaksNothing();
    void stepReturnsAtOnceAndTheSendGivesUpAtItsTimeout();

private:
    // Starts the server and points the project's SMTP host at it on `port`.
    bool startServer(SmtpTestServer& server, const QString& mode, int port);

    // init() replaces this with a default-constructed project, so settings from one row never
    // reach the next.
    TallivoxProject m_project;
    // Keeps each path handed to the sound seam instead of playing it. init() clears played before
    // every row.
    RecordingSaleSound m_sound;
    MailOutbox m_outbox;
    // Supplies the time of day to SaleAlerts. Only the quiet-hours rows set it.
    ManualClock m_clock;
    // SetAppFolderOverride makes this the app folder in init(), so the sale sound is looked up
    // inside this temporary folder.
    QTemporaryDir m_appFolder;
};

// Runs before every data row, so each row starts from a default project, an empty sound record and
// freshly reset process settings.
void tst_SaleAlerts::init()
{
    m_project = TallivoxProject();
    m_sound.played.clear();
    ResetProcessSettings();
    SetAppFolderOverride(m_appFolder.path());
    InstallCatchAllMapping();
}

// m_appFolder lives for the whole run, so the wav written by the sound rows must be deleted here.
// Otherwise soundOfAMissingFileIsAskedForTheAppFolderPath would find a file where it expects none.
void tst_SaleAlerts::cleanup()
{
    ResetProcessSettings();
    QFile::remove(m_appFolder.filePath(QStringLiteral("cha-ching.wav")));
}

bool tst_SaleAlerts::startServer(SmtpTestServer& server, const QString& mode, int port)
{
    if (!server.start(mode)) {
        qWarning("%s", qPrintable(server.error()));
        return false;
    }
    server.routeTo(port);
    m_project.setSMTPHost(host());
    m_project.setSMTPBody(QStringLiteral("Sales Watch <watch@x.y>"));
    return m_project.setSMTPPort(QString::number(port));
}

void tst_SaleAlerts::soundPlaysTheAppFolderFileOnlyWhenPlaySoundIsOn_data()
{
    QTest::addColumn<bool>("playSound");
    QTest::newRow("PlaySound on") << true;
    QTest::newRow("PlaySound off") << false;
}

void tst_SaleAlerts::soundPlaysTheAppFolderFileOnlyWhenPlaySoundIsOn()
{
    QFETCH(bool, playSound);
    const QString wav = m_appFolder.filePath(QStringLiteral("cha-ching.wav"));
    // The file only needs to exist; its four bytes are never read here.
    writeFile(wav, "RIFF");
    m_project.setPlaySound(playSound);

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    // Two calls stand for two sales in a row, and each call checks the PlaySound setting again.
    notifications.PlaySaleSound();
    notifications.PlaySaleSound();

    // Two sales in a row start two sounds, each of the AppFolder's file.
    QCOMPARE(m_sound.played, (playSound ? QStringList{wav, wav} : QStringList{}));
}

void tst_SaleAlerts::soundOfAMissingFileIsAskedForTheAppFolderPath()
{
    // The expected result only holds when no cha-ching.wav lies beside the program, so the test is
    // skipped in that case.
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/cha-ching.wav");
    if (QFile::exists(besideProgram)) {
        QSKIP("the build ships a cha-ching.wav beside the test program");
    }
    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    notifications.PlaySaleSound();
    // The seam gets the path where the file should be; the sound player stays silent for it (tst_sale_sound).
    QCOMPARE(m_sound.played, QStringList{AppFolder() + QStringLiteral("cha-ching.wav")});
    QVERIFY(!QFile::exists(m_sound.played.first()));
}

void tst_SaleAlerts::quietHoursSilenceTheSoundOnly_data()
{
    QTest::addColumn<bool>("quietHours");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("sound");
    // Across midnight: from 22:00 in the evening up to 07:00 the next morning.
    QTest::newRow("evening, before") << true << QTime(22, 0) << QTime(7, 0) << QTime(21, 59) << true;
    QTest::newRow("evening, at the start") << true << QTime(22, 0) << QTime(7, 0) << QTime(22, 0) << false;
    QTest::newRow("midnight") << true << QTime(22, 0) << QTime(7, 0) << QTime(0, 0) << false;
    QTest::newRow("morning, inside") << true << QTime(22, 0) << QTime(7, 0) << QTime(6, 59) << false;
    QTest::newRow("morning, at the end") << true << QTime(22, 0) << QTime(7, 0) << QTime(7, 0) << true;
    QTest::newRow("noon") << true << QTime(22, 0) << QTime(7, 0) << QTime(12, 0) << true;
    // Within one day.
    QTest::newRow("lunch, inside") << true << QTime(12, 0) << QTime(13, 30) << QTime(13, 0) << false;
    QTest::newRow("lunch, after") << true << QTime(12, 0) << QTime(13, 30) << QTime(13, 30) << true;
    QTest::newRow("lunch, before") << true << QTime(12, 0) << QTime(13, 30) << QTime(11, 59) << true;
    // Off, or an empty span: never quiet.
    QTest::newRow("off") << false << QTime(22, 0) << QTime(7, 0) << QTime(23, 0) << true;
    // With the start equal to the end, even the instant 08:00 itself sounds, so a span whose ends
    // meet is not read as a whole day.
    QTest::newRow("empty span") << true << QTime(8, 0) << QTime(8, 0) << QTime(8, 0) << true;
}

// A plain SMTP server is started even though the sound is the subject, because every row also
// proves the e-mail goes out whatever the quiet-hours setting.
void tst_SaleAlerts::quietHoursSilenceTheSoundOnly()
{
    QFETCH(bool, quietHours);
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(QTime, now);
    QFETCH(bool, sound);
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("plain"), 25));
    m_project.setEnableEmail(true);
    // Alerts() must return a reference here, because assigning to a member compiles only through
    // an lvalue, and SaleAlerts has to see these values in the project.
    m_project.Alerts().quietHours = quietHours;
    m_project.Alerts().quietFrom = from;
    m_project.Alerts().quietTo = to;
    // Only the time part varies between rows. The date is fixed, so every row runs on the same
    // day.
    m_clock.setNow(QDateTime(QDate(2026, 12, 13), now));

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    notifications.PlaySaleSound();
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y")), QStringLiteral("$1.00"), 1);

    QCOMPARE(m_sound.played.size(), sound ? 1 : 0);
    // The e-mail goes out in the quiet hours as at any other time.
    QVERIFY(server.waitForMessages(1));
}

void tst_SaleAlerts::bodySaysWhatSold_data()
{
    QTest::addColumn<double>("percentage");
    QTest::addColumn<double>("growth");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QString>("body");
    // The share line is growth times percentage. Row two gives 75 × 50% = 37.50, row three 80 ×
    // 50% = 40.00. The named lines follow unchanged, 37.50 + 2.50 adding up to that same 40.00.
    // The Daily Sales line keeps the given $188.00 unscaled.
    QTest::newRow("whole share, page account")
        << 100.0 << 12.5 << QStringList() << "Daily Sales: $188.00\r\nnick: +$12.50 new sales (your share)\r\n";
    QTest::newRow("half share") << 50.0 << 75.0 << QStringList()
                                << "Daily Sales: $188.00\r\nnick: +$37.50 new sales (your share)\r\n";
    QTest::newRow("API account, named receipts")
        << 50.0 << 80.0 << QStringList{QStringLiteral("+$37.50 Product Title"), QStringLiteral("+$2.50 RCPT0002")}
        << "Daily Sales: $188.00\r\nnick: +$40.00 new sales (your share)\r\n+$37.50 Product Title\r\n"
           "+$2.50 RCPT0002\r\n";
}

// Each row sends one mail and compares only the body, the text after the header block.
void tst_SaleAlerts::bodySaysWhatSold()
{
    QFETCH(double, percentage);
    QFETCH(double, growth);
    QFETCH(QStringList, named);
    QFETCH(QString, body);
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("plain"), 25));
    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    // The named receipt lines go in as the last argument, which the other tests leave out.
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y"), percentage), QStringLiteral("$188.00"), growth,
                                        named);
    QVERIFY(server.waitForMessages(1));
    QCOMPARE(bodyOf(server.messages().first()), body);
}

// One message is checked for body, envelope and headers together. The From header carries the
// whole sender line, while the envelope sender is only the address inside the angle brackets.
void tst_SaleAlerts::mailArrivesWithoutSoundWhenOnlyEmailIsOn()
{
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("plain"), 25));
    m_project.setPlaySound(false);
    m_project.setEnableEmail(true);

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    QSignalSpy finished(&notifications, &SaleAlerts::notificationEmailFinished);
    notifications.PlaySaleSound();
    // Today's text goes into the first line as the page wrote it, whatever the user's share.
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y"), 50), QStringLiteral("$250.00"), 100);

    // The message is awaited at the server first. The finished signal is then polled with QTRY,
    // since it may come after the server has stored the message.
    QVERIFY(server.waitForMessages(1));
    QVERIFY(m_sound.played.isEmpty());
    const QJsonObject message = server.messages().first();
    // A 50% share of growth 100 gives +$50.00, while the Daily Sales line keeps $250.00 as given.
    QCOMPARE(bodyOf(message), QStringLiteral("Daily Sales: $250.00\r\nnick: +$50.00 new sales (your share)\r\n"));
    QCOMPARE(message.value(QStringLiteral("sender")).toString(), QStringLiteral("watch@x.y"));
    const QString content = message.value(QStringLiteral("content")).toString();
    QVERIFY(content.startsWith(QStringLiteral("From: Sales Watch <watch@x.y>\r\n")));
    QVERIFY(content.contains(QStringLiteral("\r\nSubject: ClickBank Sales Update\r\n")));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    // The signal's first argument carries a MailResult in a QVariant. sent is expected true for
    // this delivered mail.
    QVERIFY(finished.first().first().value<MailResult>().sent);
}

void tst_SaleAlerts::addressesWithoutAtSignCreateNoSenderAndNoConnection_data()
{
    QTest::addColumn<QString>("notifyEmails");
    // Neither row holds an at sign: one is empty, the other holds a bare word and a bare domain.
    QTest::newRow("empty") << "";
    QTest::newRow("no at sign") << "nobody, x.y";
}

void tst_SaleAlerts::addressesWithoutAtSignCreateNoSenderAndNoConnection()
{
    QFETCH(QString, notifyEmails);
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("plain"), 25));
    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    QSignalSpy finished(&notifications, &SaleAlerts::notificationEmailFinished);

    notifications.SendNotificationEmail(account(notifyEmails), QStringLiteral("$1.00"), 0);
    // findChildren lists the MailSender objects parented to SaleAlerts. An empty list right after
    // the call shows that none was made for the account without an address.
    QVERIFY(notifications.findChildren<MailSender*>().isEmpty());

    // A later account's mail is the only one the server ever hears of.
    notifications.SendNotificationEmail(account(QStringLiteral("b@x.y")), QStringLiteral("$2.00"), 0);
    QVERIFY(finished.wait(10000));
    // One finished signal after two sends shows that the first account emitted none at all.
    QCOMPARE(finished.size(), 1);
    // A third mail as the barrier: by the time it has arrived, a connection for the first would have been made.
    notifications.SendNotificationEmail(account(QStringLiteral("last@x.y")), QStringLiteral("$3.00"), 0);
    QVERIFY(finished.wait(10000));
    QVERIFY(server.waitForMessages(2));
    QCOMPARE(finished.size(), 2);
    // Two connections for three sends: the account without an address never opened one.
    QCOMPARE(server.events(QStringLiteral("connect")).size(), 2);
    QCOMPARE(server.messages().size(), 2);
    QCOMPARE(recipientsOf(server.messages().first()), QStringList{QStringLiteral("b@x.y")});
    QCOMPARE(recipientsOf(server.messages().last()), QStringList{QStringLiteral("last@x.y")});
}

// A password with an empty user name does not lead to AUTH: no AUTH command reaches the server,
// and the message is stored as unauthenticated.
void tst_SaleAlerts::emptyUserSendsWithoutAuthWhateverThePassword()
{
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("starttls"), 587));
    m_project.setSMTPUser(QString());
    m_project.setSMTPPW(QLatin1String(SmtpTestServer::kPassword));

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y")), QStringLiteral("$3.00"), 0);

    QVERIFY(server.waitForMessages(1));
    QVERIFY(server.commands(QStringLiteral("AUTH")).isEmpty());
    QVERIFY(!server.messages().first().value(QStringLiteral("authenticated")).toBool());
}

// A user name on the plain server makes the send fail after connecting and before AUTH or MAIL, so
// the credentials and the mail never cross the link.
void tst_SaleAlerts::userWithServerWithoutTlsSendsNoAuthAndNoMail()
{
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("plain"), 25));
    m_project.setSMTPUser(QLatin1String(SmtpTestServer::kUser));
    m_project.setSMTPPW(QLatin1String(SmtpTestServer::kPassword));

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    QSignalSpy finished(&notifications, &SaleAlerts::notificationEmailFinished);
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y")), QStringLiteral("$3.00"), 0);

    // A failed send still emits finished once, with sent false, so failure is reported through the
    // same signal as success.
    QVERIFY(finished.wait(10000));
    QVERIFY(!finished.first().first().value<MailResult>().sent);
    QCOMPARE(server.events(QStringLiteral("connect")).size(), 1);
    QVERIFY(server.commands(QStringLiteral("AUTH")).isEmpty());
    QVERIFY(server.commands(QStringLiteral("MAIL")).isEmpty());
    QVERIFY(server.messages().isEmpty());
}

// Both sends start without waiting, so the two mails may arrive in either order. They are matched
// by body, not by position.
void tst_SaleAlerts::twoAccountsGetTwoMailsEachToItsOwnAddresses()
{
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("smtps"), 465));
    m_project.setSMTPUser(QLatin1String(SmtpTestServer::kUser));
    m_project.setSMTPPW(QLatin1String(SmtpTestServer::kPassword));

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y, b@x.y")), QStringLiteral("$10.00"), 10);
    notifications.SendNotificationEmail(account(QStringLiteral("\"Doe, Bob\" <b@x.y>; c@x.y")),
                                        QStringLiteral("$20.00"), 20);

    QVERIFY(server.waitForMessages(2));
    QMap<QString, QStringList> recipientsByBody;
    for (const QJsonObject& message : server.messages()) {
        // The smtps mode on 465 must produce messages that are both TLS-carried and authenticated.
        QVERIFY(message.value(QStringLiteral("authenticated")).toBool());
        QVERIFY(message.value(QStringLiteral("tls")).toBool());
        recipientsByBody[bodyOf(message)] = recipientsOf(message);
    }
    QCOMPARE(recipientsByBody.value(QStringLiteral("Daily Sales: $10.00\r\nnick: +$10.00 new sales (your share)\r\n")),
             (QStringList{QStringLiteral("a@x.y"), QStringLiteral("b@x.y")}));
    QCOMPARE(recipientsByBody.value(QStringLiteral("Daily Sales: $20.00\r\nnick: +$20.00 new sales (your share)\r\n")),
             (QStringList{QStringLiteral("b@x.y"), QStringLiteral("c@x.y")}));
}

void tst_SaleAlerts::initialSenderLineBreaksNothing()
{
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("plain"), 25));
    // The project is reset after startServer, which drops the sender line and port that
    // startServer set. Only the host is set again, so the first send uses the project's default
    // sender line.
    m_project = TallivoxProject();
    m_project.setSMTPHost(host());
    QCOMPARE(m_project.SMTPBody(), QStringLiteral("%SaleAmount%"));

    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    QSignalSpy finished(&notifications, &SaleAlerts::notificationEmailFinished);
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y")), QStringLiteral("$4.00"), 0);
    // This only waits for the first send to end; whether it was delivered is not checked.
    QVERIFY(finished.wait(10000));

    // Whatever the server made of that sender, the next notification goes out as usual.
    m_project.setSMTPBody(QStringLiteral("Sales Watch <watch@x.y>"));
    notifications.SendNotificationEmail(account(QStringLiteral("b@x.y")), QStringLiteral("$5.00"), 0);
    QVERIFY(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000));
    QVERIFY(finished.last().first().value<MailResult>().sent);
    QVERIFY(!server.commands(QStringLiteral("MAIL")).isEmpty());
    // The first MAIL command on the server came from the first send, with %SaleAmount% as its
    // address, so that send got as far as MAIL.
    QVERIFY(server.commands(QStringLiteral("MAIL"))
                .first()
                .value(QStringLiteral("arg"))
                .toString()
                .startsWith(QStringLiteral("FROM:<%SaleAmount%>")));
}

void tst_SaleAlerts::stepReturnsAtOnceAndTheSendGivesUpAtItsTimeout()
{
    SmtpTestServer server;
    QVERIFY(startServer(server, QStringLiteral("silent"), 25));
    SaleAlerts notifications(m_project, m_sound, m_outbox, m_clock);
    // Two timeouts are set, 1000 ms and 2000 ms. Even their sum leaves room under the 5000 ms
    // bound checked below.
    notifications.setMailTimeouts({1000ms, 2000ms});
    QSignalSpy finished(&notifications, &SaleAlerts::notificationEmailFinished);

    // A real timer is used, because m_clock is manual and never advances here.
    QElapsedTimer clock;
    clock.start();
    notifications.SendNotificationEmail(account(QStringLiteral("a@x.y")), QStringLiteral("$6.00"), 0);
    // The send must not block: the call has to return within 500 ms, long before any timeout.
    QVERIFY2(clock.elapsed() < 500, "the step waited for the server");
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().value<MailResult>().failure, MailFailure::TimedOut);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // The sender is gone once its send has ended.
    QTRY_VERIFY_WITH_TIMEOUT(notifications.findChildren<MailSender*>().isEmpty(), 5000);
}

// Creates a QCoreApplication without a GUI. The missing-file test needs it for applicationDirPath,
// and the spies need its event loop.
QTEST_GUILESS_MAIN(tst_SaleAlerts)
#include "tst_sale_alerts.moc"
