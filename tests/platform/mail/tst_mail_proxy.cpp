// Mail follows the desktop's proxy from the environment when no connection mapping is in force, tunnelled through
// an HTTP proxy; loopback goes direct, and a proxy that refuses is a failure with its reason. Runs in a network
// namespace with only loopback (tests/support/peers/loopback-only.sh): without mappings a name would be looked up for
// real.

#include "Loopback.h"
#include "ProcessSettings.h"
#include "SmtpTestServer.h"

#include "platform/ConnectionSettings.h"
#include "platform/mail/MailOutbox.h"
#include "platform/mail/MailSender.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// An HTTP proxy on loopback that opens the tunnels it is asked for, each to the one server it stands before.
class TunnellingProxy final : public QObject {
public:
    explicit TunnellingProxy(quint16 targetPort) : m_targetPort(targetPort)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] { tunnel(m_server.nextPendingConnection()); });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> requests;

private:
    void tunnel(QTcpSocket* client)
    {
        auto* target = new QTcpSocket(client);
        auto* request = new QByteArray;
        connect(client, &QObject::destroyed, this, [request] { delete request; });
        connect(client, &QTcpSocket::readyRead, client, [this, client, target, request] {
            if (target->state() != QAbstractSocket::UnconnectedState) {
                target->write(client->readAll());
                return;
            }
            *request += client->readAll();
            if (!request->contains("\r\n\r\n")) {
                return;
            }
            requests << request->left(request->indexOf("\r\n"));
            connect(target, &QTcpSocket::connected, client,
                    [client] { client->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
            connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
            connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            target->connectToHost(QHostAddress::LocalHost, m_targetPort);
        });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QTcpServer m_server;
    quint16 m_targetPort;
};

MailResult sendTo(const QString& host, qint32 port)
{
    MailOutbox outbox;
    MailSender sender(outbox);
    sender.setServerName(host);
    sender.setServerPort(port);
    QSignalSpy finished(&sender, &MailSender::sendFinished);
    sender.SendMessage(QStringLiteral("Shop <shop@shop.example>"), QStringLiteral("owner@shop.example"),
                       QStringLiteral("Sales"), QStringLiteral("Daily Sales: $1.00"), host);
    if (!finished.wait(15000)) {
        return {false, MailFailure::Other, QStringLiteral("no result")};
    }
    return finished.first().first().value<MailResult>();
}

} // namespace

class MailProxy : public QObject {
    Q_OBJECT

private slots:
    void init();
    void mailFollowsTheEnvironmentsProxy_data();
    void mailFollowsTheEnvironmentsProxy();
};

void MailProxy::init()
{
    if (!OnlyLoopbackIsUp()) {
        QSKIP("not in a network namespace with only loopback (tests/support/peers/loopback-only.sh)");
    }
    ResetProcessSettings();
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

void MailProxy::mailFollowsTheEnvironmentsProxy_data()
{
    QTest::addColumn<bool>("loopbackServer"); // the server named by its loopback address instead of its name
    QTest::addColumn<bool>("proxyRefuses");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QList<QByteArray>>("tunnels");

    QTest::newRow("named server, through the proxy")
        << false << false << true << QList<QByteArray>{"CONNECT smtp.tallivox.test:25 HTTP/1.1"};
    QTest::newRow("loopback server, direct") << true << false << true << QList<QByteArray>{};
    QTest::newRow("proxy refuses") << false << true << false << QList<QByteArray>{};
}

void MailProxy::mailFollowsTheEnvironmentsProxy()
{
    QFETCH(bool, loopbackServer);
    QFETCH(bool, proxyRefuses);
    QFETCH(bool, sent);
    QFETCH(QList<QByteArray>, tunnels);

    SmtpTestServer server;
    QVERIFY2(server.start(QStringLiteral("plain")), qPrintable(server.error()));
    TunnellingProxy proxy(quint16(server.port()));
    const int proxyPort = proxyRefuses ? ClosedLoopbackPort() : proxy.port();
    qputenv("all_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxyPort));
    const MailResult result = loopbackServer ? sendTo(QStringLiteral("127.0.0.1"), server.port())
                                             : sendTo(QLatin1String(SmtpTestServer::kHost), 25);
    qunsetenv("all_proxy");

    QCOMPARE(result.sent, sent);
    QCOMPARE(server.messages().size(), sent ? 1 : 0);
    QCOMPARE(proxy.requests, tunnels);
    if (!sent) {
        QCOMPARE(result.failure, MailFailure::CannotConnect);
        // The reason names the proxy, not the server behind it.
        QVERIFY2(result.error.contains(QString::number(proxyPort)), qPrintable(result.error));
    }
}

QTEST_GUILESS_MAIN(MailProxy)
#include "tst_mail_proxy.moc"
