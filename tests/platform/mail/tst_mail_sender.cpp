// The libcurl mail sender against a real SMTP server (aiosmtpd) on loopback: delivery, TLS and authentication
// rules, recipients, time-outs, and the message as it goes over the wire.

#include "Loopback.h"
#include "ProcessSettings.h"
#include "SmtpTestServer.h"
#include "platform/ConnectionSettings.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/MailSender.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Registers MailFailure as a metatype so it can serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(MailFailure)

using namespace std::chrono_literals;

namespace {

// No name is ever really looked up: routeTo and InstallCatchAllMapping decide where connections to
// this host go.
QString host()
{
    return QLatin1String(SmtpTestServer::kHost);
}

// Sends `host` at `port` to the server's real port, trusting its certificate; nothing else goes anywhere.
void routeTo(const SmtpTestServer& server, int port)
{
    // Clears the mappings left by an earlier slot so they don't pile up on top of the new ones.
    ResetProcessSettings();
    InstallCatchAllMapping();
    server.routeTo(port);
}

// Sends one message and waits for its outcome.
MailResult send(MailSender& sender, const QString& recipients, const QString& from = QStringLiteral("Shop <shop@x.y>"))
{
    // The spy exists before SendMessage, so an outcome emitted before wait() starts is still
    // caught.
    QSignalSpy finished(&sender, &MailSender::sendFinished);
    sender.SendMessage(from, recipients, QStringLiteral("ClickBank Sales Update"), QStringLiteral("Daily Sales: $1.00"),
                       host());
    // A missing signal turns into a failed result instead of calling first() on an empty spy, so
    // the comparisons that follow fail with a message.
    if (!finished.wait(20000)) {
        return MailResult{false, MailFailure::Other, QStringLiteral("no outcome reported")};
    }
    return finished.first().first().value<MailResult>();
}

QStringList recipientsOf(const QJsonObject& message)
{
    QStringList list;
    // The server records each delivered message as JSON; "recipients" holds the envelope addresses
    // it accepted.
    for (const QJsonValue& value : message.value(QStringLiteral("recipients")).toArray()) {
        list << value.toString();
    }
    return list;
}

} // namespace

class tst_MailSender : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void recipientsSplitIntoEnvelopeAddresses_data();
    void recipientsSplitIntoEnvelopeAddresses();
    void envelopeSenderIsTheAddressInAngleBrackets_data();
    void envelopeSenderIsTheAddressInAngleBrackets();
    void messageHasCrlfLinesAndTheUsualHeaders();
    void nonAsciiSubjectAndNameAreEncodedWords();
    void lineBreaksInSettingsCannotAddHeaders();

    void deliveryFollowsTheTlsAndAuthRules_data();
    void deliveryFollowsTheTlsAndAuthRules();
    void everyRecipientGetsTheMail_data();
    void everyRecipientGetsTheMail();
    void refusalsAndUnreachableServersAreTold_data();
    void refusalsAndUnreachableServersAreTold();
    void messageArrivesEvenWhenTheSenderIsGone();
    void silentServerGivesUpAtTheTimeoutWhileTheUiThreadRuns_data();
    void silentServerGivesUpAtTheTimeoutWhileTheUiThreadRuns();
    void shutdownLetsSendsEndThenStopsTheRest();

private:
    // Shared by the senders of every slot except the shutdown slot, which uses its own outbox.
    MailOutbox m_outbox;
};

void tst_MailSender::cleanup()
{
    // Runs after every slot, so mappings installed by one slot never reach the next.
    ResetProcessSettings();
}

void tst_MailSender::recipientsSplitIntoEnvelopeAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("addresses");

    // "entries" is each recipient as written, for the To header; "addresses" is what goes into the
    // envelope.
    QTest::newRow("comma and space") << "a@x.y, b@x.y" << QStringList{"a@x.y", "b@x.y"}
                                     << QStringList{"a@x.y", "b@x.y"};
    // A comma inside quotes doesn't split, and a semicolon separates just as a comma does.
    QTest::newRow("quoted name with comma, semicolon")
        << "\"Doe, Bob\" <b@x.y>; c@x.y" << QStringList{"\"Doe, Bob\" <b@x.y>", "c@x.y"}
        << QStringList{"b@x.y", "c@x.y"};
    // Surrounding blanks are trimmed, and empty pieces between separators are dropped.
    QTest::newRow("blanks dropped") << " , a@x.y,, ;b@x.y ;" << QStringList{"a@x.y", "b@x.y"}
                                    << QStringList{"a@x.y", "b@x.y"};
    // A backslash-escaped quote doesn't close the quoted name, so the comma after it stays inside.
    QTest::newRow("escaped quote in name")
        << R"("Bo \"B, C\"" <b@x.y>, c@x.y)" << QStringList{R"("Bo \"B, C\"" <b@x.y>)", "c@x.y"}
        << QStringList{"b@x.y", "c@x.y"};
    QTest::newRow("unquoted name") << "Ann Lee <ann@x.y>" << QStringList{"Ann Lee <ann@x.y>"} << QStringList{"ann@x.y"};
    // Empty text gives no recipients at all.
    QTest::newRow("empty") << "" << QStringList{} << QStringList{};
}

void tst_MailSender::recipientsSplitIntoEnvelopeAddresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, addresses);

    QStringList gotEntries;
    QStringList gotAddresses;
    for (const MailRecipient& recipient : SplitRecipients(text)) {
        gotEntries << recipient.entry;
        gotAddresses << recipient.address;
    }
    QCOMPARE(gotEntries, entries);
    QCOMPARE(gotAddresses, addresses);
}

void tst_MailSender::envelopeSenderIsTheAddressInAngleBrackets_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("address");

    QTest::newRow("name and address") << "Shop Owner <owner@x.y>"
                                      << "owner@x.y";
    QTest::newRow("bare address") << " owner@x.y "
                                  << "owner@x.y";
    // Without angle brackets the trimmed line is taken whole, even when it is no address.
    QTest::newRow("initial sender line") << "%SaleAmount%"
                                         << "%SaleAmount%";
    QTest::newRow("name with angle bracket") << "A<B <owner@x.y>"
                                             << "owner@x.y";
    QTest::newRow("unclosed bracket") << "Shop <owner@x.y"
                                      << "Shop owner@x.y";
    // The last bracketed part again wins, so the text after the line break becomes the address and
    // the break itself never reaches the envelope.
    QTest::newRow("line break smuggled in") << "Shop <a@x.y>\r\nRCPT TO:<z@x.y>"
                                            << "z@x.y";
    QTest::newRow("command smuggled in address") << "<a@x.y\r\nDATA>"
                                                 << "a@x.yDATA";
}

void tst_MailSender::envelopeSenderIsTheAddressInAngleBrackets()
{
    QFETCH(QString, line);
    QFETCH(QString, address);
    QCOMPARE(EnvelopeAddress(line), address);
}

void tst_MailSender::messageHasCrlfLinesAndTheUsualHeaders()
{
    // A fixed date with an offset of 3600 seconds makes the Date header exactly "+0100".
    const QDateTime date(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, 3600);
    const QByteArray message = ComposeMailMessage(
        QStringLiteral("Shop <shop@x.y>"), SplitRecipients(QStringLiteral("a@x.y; \"Doe, B\" <b@x.y>")),
        QStringLiteral("ClickBank Sales Update"), QStringLiteral("Daily Sales: $250.00"), date, QStringLiteral("x.y"));

    QVERIFY(!message.contains("\r\r"));
    // Every LF is part of a CRLF pair: the count of '\n' equals the count of "\r\n".
    QCOMPARE(message.count('\n'), message.count("\r\n"));
    QVERIFY(message.startsWith("From: Shop <shop@x.y>\r\n"));
    // The To header folds after each comma, and the next line starts with a space; the quoted name
    // keeps its comma.
    QVERIFY(message.contains("\r\nTo: a@x.y,\r\n \"Doe, B\" <b@x.y>\r\n"));
    QVERIFY(message.contains("\r\nSubject: ClickBank Sales Update\r\n"));
    QVERIFY(message.contains("\r\nDate: 05 Mar 2026 14:07:09 +0100\r\n"));
    QVERIFY(message.contains("\r\nMessage-ID: <"));
    // The Message-ID ends with the domain given as the last argument.
    QVERIFY(message.contains("@x.y>\r\n"));
    // Headers end with a blank line, and the body ends in CRLF.
    QVERIFY(message.endsWith("\r\n\r\nDaily Sales: $250.00\r\n"));
}

void tst_MailSender::nonAsciiSubjectAndNameAreEncodedWords()
{
    QCOMPARE(EncodeHeaderText(QStringLiteral("Plain subject")), QByteArray("Plain subject"));
    // About 60 characters, most of them two bytes in UTF-8, are too long for one encoded word, so
    // the encoder has to split them.
    const QString subject = QStringLiteral("Verkäufe heute: 12 € — ") + QString(40, QChar(0x00e9));
    const QByteArray encoded = EncodeHeaderText(subject);
    QVERIFY(encoded.startsWith("=?UTF-8?B?"));
    // Decoding the words gives the text back, and no word is longer than RFC 2047 allows.
    QByteArray decoded;
    // Words are separated by folding line breaks; trimmed() removes the CR and the leading space
    // of each one.
    for (QByteArray word : encoded.split('\n')) {
        word = word.trimmed();
        QVERIFY2(word.size() <= 75, word.constData());
        QVERIFY(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
        // Drops the 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix: a
        // 75-character word leaves 63 characters of base64.
        decoded += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    QCOMPARE(QString::fromUtf8(decoded), subject);

    // The quotes around a non-ASCII display name go, the name is encoded, and the address stays
    // plain.
    const QByteArray from = EncodeMailbox(QStringLiteral("\"Jörg Müller\" <j@x.y>"));
    QCOMPARE(from, "=?UTF-8?B?" + QStringLiteral("Jörg Müller").toUtf8().toBase64() + "?= <j@x.y>");
    QCOMPARE(EncodeMailbox(QStringLiteral("Shop <shop@x.y>")), QByteArray("Shop <shop@x.y>"));
}

void tst_MailSender::lineBreaksInSettingsCannotAddHeaders()
{
    // Line breaks go into the sender, the subject and the body to see where each one ends up.
    const QByteArray message =
        ComposeMailMessage(QStringLiteral("Shop <s@x.y>\r\nBcc: victim@x.y"), SplitRecipients(QStringLiteral("a@x.y")),
                           QStringLiteral("Sales\nBcc: other@x.y"), QStringLiteral("line one\nline two\r.\r\n"),
                           QDateTime::currentDateTime(), QStringLiteral("x.y"));
    QVERIFY(!message.contains("\r\nBcc:"));
    // The CRLF in the From text became a single space, so "Bcc:" stays inside the From line.
    QVERIFY(message.contains("From: Shop <s@x.y> Bcc: victim@x.y\r\n"));
    // A bare LF and a lone CR in the body both become CRLF, and the dot line is kept as it is.
    QVERIFY(message.endsWith("\r\n\r\nline one\r\nline two\r\n.\r\n"));
}

void tst_MailSender::deliveryFollowsTheTlsAndAuthRules_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("overTls");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<MailFailure>("failure");

    const QString user = QLatin1String(SmtpTestServer::kUser);
    const QString password = QLatin1String(SmtpTestServer::kPassword);
    // An empty user means no credentials are set at all (see the user check in the test).
    QTest::newRow("plain server, no user") << "plain" << 25 << ""
                                           << "" << true << false << false << MailFailure::None;
    // A password without a user is dropped, yet the sender still takes STARTTLS when the server
    // offers it.
    QTest::newRow("no user, password ignored, STARTTLS taken when offered")
        << "starttls" << 587 << "" << password << true << true << false << MailFailure::None;
    QTest::newRow("user over STARTTLS") << "starttls" << 587 << user << password << true << true << true
                                        << MailFailure::None;
    QTest::newRow("user over SMTPS on port 465")
        << "smtps" << 465 << user << password << true << true << true << MailFailure::None;
    // With a user but no TLS the sender refuses to go on, rather than send a password in the
    // clear.
    QTest::newRow("user, server without TLS: nothing sent")
        << "plain" << 25 << user << password << false << false << false << MailFailure::NoTls;
    QTest::newRow("user, TLS server offering no AUTH: nothing sent")
        << "starttls-noauth" << 587 << user << password << false << true << false << MailFailure::NoAuthentication;
    QTest::newRow("wrong password: nothing sent")
        << "starttls" << 587 << user << "wrong" << false << true << false << MailFailure::LoginRefused;
}

void tst_MailSender::deliveryFollowsTheTlsAndAuthRules()
{
    QFETCH(QString, mode);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, sent);
    QFETCH(bool, overTls);
    QFETCH(bool, authenticated);
    QFETCH(MailFailure, failure);

    SmtpTestServer server;
    QVERIFY2(server.start(mode), qPrintable(server.error()));
    // Routes the host at this port to the server; the sender is given the same port.
    routeTo(server, port);

    MailSender sender(m_outbox);
    sender.setServerName(host());
    sender.setServerPort(port);
    if (!user.isEmpty()) {
        sender.setAuthUser(user);
        sender.setAuthPassword(password);
    }
    const MailResult result = send(sender, QStringLiteral("a@x.y"));
    QCOMPARE(result.sent, sent);
    // The error text is empty exactly when the mail was sent.
    QCOMPARE(result.error.isEmpty(), sent);
    // QVERIFY2 shows the sender's error text when the failure kind differs.
    QVERIFY2(result.failure == failure, qPrintable(result.error));

    if (sent) {
        QVERIFY(server.waitForMessages(1));
        const QJsonObject message = server.messages().first();
        // The server notes for each message whether it came over TLS and after AUTH.
        QCOMPARE(message.value(QStringLiteral("tls")).toBool(), overTls);
        QCOMPARE(message.value(QStringLiteral("authenticated")).toBool(), authenticated);
        QCOMPARE(message.value(QStringLiteral("sender")).toString(), QStringLiteral("shop@x.y"));
        QCOMPARE(recipientsOf(message), QStringList{QStringLiteral("a@x.y")});
    } else {
        // Nothing of the mail reached the server: no envelope, no data.
        QVERIFY(server.messages().isEmpty());
        // The server logs each command by name; no MAIL or DATA means the envelope was never
        // started.
        QVERIFY(server.commands(QStringLiteral("MAIL")).isEmpty());
        QVERIFY(server.commands(QStringLiteral("DATA")).isEmpty());
    }
    // A password never crosses a connection that is not TLS.
    for (const QJsonObject& auth : server.commands(QStringLiteral("AUTH"))) {
        QVERIFY(auth.value(QStringLiteral("tls")).toBool());
    }
    // AUTH is expected only when a user is set, TLS is up and the server offers AUTH. The
    // wrong-password row still shows an AUTH, while plain with a user shows none because TLS never
    // came.
    QCOMPARE(!server.commands(QStringLiteral("AUTH")).isEmpty(),
             !user.isEmpty() && overTls && mode != "starttls-noauth");
}

void tst_MailSender::everyRecipientGetsTheMail_data()
{
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<QStringList>("delivered");

    QTest::newRow("comma separated") << "a@x.y, b@x.y" << QStringList{"a@x.y", "b@x.y"};
    QTest::newRow("quoted name with comma") << "\"Doe, Bob\" <b@x.y>; c@x.y" << QStringList{"b@x.y", "c@x.y"};
    QTest::newRow("one refused") << "refused@x.y, a@x.y; b@x.y" << QStringList{"a@x.y", "b@x.y"};
}

void tst_MailSender::everyRecipientGetsTheMail()
{
    QFETCH(QString, recipients);
    QFETCH(QStringList, delivered);

    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("plain")), qPrintable(server.error()));
    // The sender is given no port, so this row relies on it defaulting to 25, the only port
    // routed.
    routeTo(server, 25);
    MailSender sender(m_outbox);
    sender.setServerName(host());
    const MailResult result = send(sender, recipients);
    QVERIFY2(result.sent, qPrintable(result.error));
    QVERIFY(server.waitForMessages(1));
    // Several recipients still make one message, not one per recipient.
    QCOMPARE(server.messages().size(), 1);
    QCOMPARE(recipientsOf(server.messages().first()), delivered);
}

void tst_MailSender::refusalsAndUnreachableServersAreTold_data()
{
    QTest::addColumn<QString>("mode"); // empty: nothing listens
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<MailFailure>("failure");

    // With only the catch-all mapping in place, the connection is refused.
    QTest::newRow("nothing listens") << ""
                                     << "Shop <shop@x.y>"
                                     << "a@x.y" << MailFailure::CannotConnect;
    // The test server refuses this sender address, so the send stops at MAIL.
    QTest::newRow("sender refused") << "plain"
                                    << "Shop <nosender@x.y>"
                                    << "a@x.y" << MailFailure::SenderRefused;
    // With every recipient refused there is no one to send to, and that counts as a failure.
    QTest::newRow("every recipient refused") << "plain"
                                             << "Shop <shop@x.y>"
                                             << "refused@x.y, refuse2@x.y" << MailFailure::RecipientRefused;
    QTest::newRow("one of two refused: sent") << "plain"
                                              << "Shop <shop@x.y>"
                                              << "refused@x.y, a@x.y" << MailFailure::None;
}

void tst_MailSender::refusalsAndUnreachableServersAreTold()
{
    QFETCH(QString, mode);
    QFETCH(QString, from);
    QFETCH(QString, recipients);
    QFETCH(MailFailure, failure);

    SmtpTestServer server;
    if (mode.isEmpty()) {
        ResetProcessSettings();
        InstallCatchAllMapping();
    } else {
        QVERIFY2(server.start(mode), qPrintable(server.error()));
        routeTo(server, 25);
    }
    MailSender sender(m_outbox);
    sender.setServerName(host());
    const MailResult result = send(sender, recipients, from);
    QCOMPARE(result.failure, failure);
    QCOMPARE(result.sent, failure == MailFailure::None);
    QCOMPARE(result.error.isEmpty(), result.sent);
    // After any refusal DATA never began. The check is skipped when nothing listened, since no
    // server was started to log commands.
    if (!result.sent && !mode.isEmpty()) {
        QVERIFY(server.commands(QStringLiteral("DATA")).isEmpty());
    }
}

void tst_MailSender::messageArrivesEvenWhenTheSenderIsGone()
{
    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("starttls")), qPrintable(server.error()));
    routeTo(server, 587);
    {
        MailSender sender(m_outbox);
        sender.setServerName(host());
        sender.setServerPort(587);
        sender.SendMessage(QStringLiteral("Shop <shop@x.y>"), QStringLiteral("a@x.y"), QStringLiteral("S"),
                           QStringLiteral("B"), host());
    }
    // The message still arrives, so the send goes on without the sender object; m_outbox outlives
    // it.
    QVERIFY(server.waitForMessages(1));
}

void tst_MailSender::silentServerGivesUpAtTheTimeoutWhileTheUiThreadRuns_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("never greets") << QStringLiteral("silent");
    QTest::newRow("stalls after EHLO") << QStringLiteral("stall");
}

void tst_MailSender::silentServerGivesUpAtTheTimeoutWhileTheUiThreadRuns()
{
    QFETCH(QString, mode);
    SmtpTestServer server;
    QVERIFY2(server.start(mode), qPrintable(server.error()));
    routeTo(server, 25);

    // Each 20 ms tick counts one pass of this thread's event loop while the send runs.
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    tick.start(20);

    MailSender sender(m_outbox);
    sender.setServerName(host());
    // The failure has to come no earlier than about 1.5 seconds (1400 leaves room for timer slack)
    // and well before 6 seconds.
    sender.setTimeouts({1500ms, 3000ms});
    QSignalSpy finished(&sender, &MailSender::sendFinished);
    QElapsedTimer clock;
    clock.start();
    sender.SendMessage(QStringLiteral("Shop <shop@x.y>"), QStringLiteral("a@x.y"), QStringLiteral("S"),
                       QStringLiteral("B"), host());
    // SendMessage has to return within 500 ms, so the talk with the server is not done on the
    // calling thread.
    QVERIFY2(clock.elapsed() < 500, "SendMessage waited for the server");
    QVERIFY(finished.wait(15000));
    const qint64 elapsed = clock.elapsed();
    const MailResult result = finished.first().first().value<MailResult>();

    QVERIFY(!result.sent);
    QVERIFY2(result.failure == MailFailure::TimedOut, qPrintable(result.error));
    QVERIFY2(elapsed >= 1400 && elapsed < 6000, qPrintable(QString::number(elapsed)));
    // The server did see a connection, so the time-out came from its silence, not from failing to
    // connect.
    QVERIFY(!server.events(QStringLiteral("connect")).isEmpty());
    // The timer kept firing all along: the UI thread was never held.
    QVERIFY2(ticks >= elapsed / 20 / 2, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
}

void tst_MailSender::shutdownLetsSendsEndThenStopsTheRest()
{
    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("plain")), qPrintable(server.error()));
    SmtpTestServer silent;
    QVERIFY2(silent.start(QStringLiteral("silent")), qPrintable(silent.error()));
    routeTo(server, 25);
    // Port 2525 on the same host leads to the silent server, so the two senders differ only by
    // port.
    ConnectionSettings::addConnectTo(ConnectTo{host(), 2525, QStringLiteral("127.0.0.1"), silent.port()});

    // Its own outbox, so finish() shuts down only these senders and leaves m_outbox alone.
    MailOutbox outbox;
    MailSender quick(outbox);
    quick.setServerName(host());
    MailSender stuck(outbox);
    stuck.setServerName(host());
    stuck.setServerPort(2525);
    QSignalSpy stuckFinished(&stuck, &MailSender::sendFinished);
    stuck.SendMessage(QStringLiteral("Shop <shop@x.y>"), QStringLiteral("a@x.y"), QStringLiteral("S"),
                      QStringLiteral("B"), host());
    quick.SendMessage(QStringLiteral("Shop <shop@x.y>"), QStringLiteral("b@x.y"), QStringLiteral("S"),
                      QStringLiteral("B"), host());
    // Waits until the stuck send has really connected, so it is in flight when shutdown begins.
    QVERIFY(QTest::qWaitFor([&] { return !silent.events(QStringLiteral("connect")).isEmpty(); }, 10000));

    QElapsedTimer clock;
    clock.start();
    // finish() gives running sends 1.5 seconds, then stops the rest, and reports true.
    QVERIFY(outbox.finish(1500ms));
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    // The send that could end did so within the grace; the stuck one was stopped.
    QCOMPARE(server.messages().size(), 1);
    // The Cancelled outcome may come after finish() returns, so it is waited for.
    QVERIFY(stuckFinished.wait(5000));
    const MailResult stopped = stuckFinished.first().first().value<MailResult>();
    QVERIFY(!stopped.sent);
    QCOMPARE(stopped.failure, MailFailure::Cancelled);

    // After shutdown a new send is stopped at once, and never reaches the server.
    MailSender late(outbox);
    // The outbox already shut down is reused, so this send is cancelled at once.
    late.setServerName(host());
    QSignalSpy lateFinished(&late, &MailSender::sendFinished);
    late.SendMessage(QStringLiteral("Shop <shop@x.y>"), QStringLiteral("c@x.y"), QStringLiteral("S"),
                     QStringLiteral("B"), host());
    QVERIFY(lateFinished.wait(5000));
    QCOMPARE(lateFinished.first().first().value<MailResult>().failure, MailFailure::Cancelled);
    // Still one message: neither the stopped send nor the late one reached the server.
    QCOMPARE(server.messages().size(), 1);
}

QTEST_GUILESS_MAIN(tst_MailSender)
#include "tst_mail_sender.moc"
