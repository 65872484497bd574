// The demo's mail: with the outbox transport installed, every MailSender writes its message as an .eml file into
// the folder and connects nowhere, while the settings and the message stay what SMTP would have got.

#include "Loopback.h"
#include "ProcessSettings.h"
#include "platform/ConnectionSettings.h"
#include "platform/mail/MailSender.h"
#include "platform/mail/OutboxMailTransport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each send gets its own outbox and a sender with full SMTP settings, credentials included, so the
// test can check that none of them reach the file.
MailResult send(const QString& recipients, const QString& body)
{
    MailOutbox outbox;
    MailSender sender(outbox);
    sender.setServerName(QStringLiteral("mail.example.com"));
    sender.setServerPort(25);
    sender.setAuthUser(QStringLiteral("user"));
    sender.setAuthPassword(QStringLiteral("secret"));
    QSignalSpy finished(&sender, &MailSender::sendFinished);
    sender.SendMessage(QStringLiteral("Tallivox Demo <demo@example.com>"), recipients,
                       QStringLiteral("ClickBank Sales Update"), body, QStringLiteral("mail.example.com"));
    // A missing signal turns into a failed result instead of an empty spy.
    if (!finished.wait(10000)) {
        return MailResult{false, MailFailure::Other, QStringLiteral("no outcome reported")};
    }
    return finished.first().first().value<MailResult>();
}

// Sorted by name. files[0] is taken as the first message, which holds only if names sort in the
// order they were written.
QStringList emlFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

} // namespace

class OutboxMailTransportTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ResetProcessSettings();
        InstallCatchAllMapping();
        // The mail host leads to a listening server, which would see any attempt to send over the network.
        QVERIFY(m_smtp.listen(QHostAddress::LocalHost));
        // Connections for the mail host go to m_smtp, so any network attempt would show up there.
        ConnectionSettings::addConnectTo(
            ConnectTo{QStringLiteral("mail.example.com"), 0, QStringLiteral("127.0.0.1"), m_smtp.serverPort()});
        // A fresh temporary folder for each slot. The outbox sits two levels inside it, so the
        // transport has to create the missing folders itself.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_outbox = m_folder->filePath(QStringLiteral("demo/outbox"));
        // The transport is set for the whole process, so every MailSender from here on writes
        // files.
        MailSender::setTransport(std::make_shared<OutboxMailTransport>(m_outbox));
    }

    void cleanup()
    {
        // Clears the process-wide transport so it doesn't outlast the slot.
        MailSender::setTransport(nullptr);
        m_smtp.close();
        ResetProcessSettings();
    }

    void eachMessageBecomesOneEmlFileAndNothingConnects()
    {
        const MailResult first = send(QStringLiteral("you@example.com"), QStringLiteral("Daily Sales: $57.90"));
        QVERIFY2(first.sent, qPrintable(first.error));
        QVERIFY(first.failure == MailFailure::None);
        const MailResult second =
            send(QStringLiteral("a@example.com, \"Doe, Bob\" <b@example.com>"), QStringLiteral("Daily Sales: $1.00"));
        QVERIFY2(second.sent, qPrintable(second.error));

        const QStringList files = emlFiles(m_outbox);
        QCOMPARE(files.size(), 2);
        QFile firstFile(QDir(m_outbox).filePath(files[0]));
        QVERIFY(firstFile.open(QIODevice::ReadOnly));
        const QByteArray message = firstFile.readAll();
        QVERIFY2(message.startsWith("From: Tallivox Demo <demo@example.com>\r\nTo: you@example.com\r\n"),
                 message.constData());
        QVERIFY(message.contains("\r\nSubject: ClickBank Sales Update\r\n"));
        QVERIFY(message.endsWith("\r\n\r\nDaily Sales: $57.90\r\n"));
        // Neither the password nor anything else of the credentials lands in the file.
        QVERIFY(!message.contains("secret"));
        // Neither group nor others may read the file.
        QCOMPARE(firstFile.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        QFile secondFile(QDir(m_outbox).filePath(files[1]));
        QVERIFY(secondFile.open(QIODevice::ReadOnly));
        // The second message folds its recipients just as SMTP mail does.
        QVERIFY(secondFile.readAll().contains("To: a@example.com,\r\n \"Doe, Bob\" <b@example.com>\r\n"));

        // No connection is waiting, and none comes within 200 ms.
        QVERIFY(!m_smtp.hasPendingConnections());
        QVERIFY(!m_smtp.waitForNewConnection(200));
    }

    void aMessageWithoutRecipientsIsNotWritten()
    {
        // " , " splits into no recipients, so the send fails with a reason and writes nothing.
        const MailResult result = send(QStringLiteral(" , "), QStringLiteral("Daily Sales: $1.00"));
        QVERIFY(!result.sent);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(emlFiles(m_outbox).isEmpty());
    }

    void anOutboxThatCannotBeMadeFailsTheSend()
    {
        // A plain file called "blocked" means "blocked/outbox" can never be created as a folder.
        QFile blocker(m_folder->filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        MailSender::setTransport(
            std::make_shared<OutboxMailTransport>(m_folder->filePath(QStringLiteral("blocked/outbox"))));
        const MailResult result = send(QStringLiteral("you@example.com"), QStringLiteral("Daily Sales: $1.00"));
        QVERIFY(!result.sent);
        // The error names the path that could not be made.
        QVERIFY(result.error.contains(QStringLiteral("blocked")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_outbox;
    QTcpServer m_smtp;
};

QTEST_GUILESS_MAIN(OutboxMailTransportTest)
#include "tst_outbox_mail_transport.moc"
