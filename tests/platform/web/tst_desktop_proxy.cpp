// The desktop's proxy, taken from the environment as a browser does, when no connection mapping is in force. Runs
// in a network namespace with only loopback (tests/support/peers/loopback-only.sh): without mappings a request for the
// service's real host would otherwise look up a real address.

#include "CompletionRecorder.h"
#include "Loopback.h"
#include "ProcessSettings.h"

#include "platform/ConnectionSettings.h"
#include "platform/web/DocumentBrowser.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A proxy on loopback that answers every request itself with a small page naming what it was asked for.
class AnsweringProxy final : public QObject {
public:
    AnsweringProxy()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n")) {
                    return;
                }
                const QByteArray line = m_request.left(m_request.indexOf("\r\n"));
                requests << line;
                const QByteArray body = "<html><head><title>via proxy</title></head><body>" + line + "</body></html>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
                m_request.clear();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QByteArray m_request;
};

} // namespace

class DesktopProxy : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Without mappings a request for a real host name would otherwise be looked up for real.
        if (!OnlyLoopbackIsUp()) {
            QSKIP("not in a network namespace with only loopback (tests/support/peers/loopback-only.sh)");
        }
        ResetProcessSettings();
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
    }

    void requestGoesThroughTheEnvironmentsProxy()
    {
        AnsweringProxy proxy;
        qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxy.port()));
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        browser.Navigate(QStringLiteral("http://www.clickbank.com/login.htm"));
        QVERIFY(recorder.waitForCount(1));
        QCOMPARE(recorder.completions[0].title, QStringLiteral("via proxy"));
        QCOMPARE(proxy.requests, QList<QByteArray>{"GET http://www.clickbank.com/login.htm HTTP/1.1"});
    }

    void loopbackNeverGoesThroughTheProxy()
    {
        AnsweringProxy proxy;
        AnsweringProxy direct; // stands in for a server on loopback
        qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxy.port()));
        qputenv("no_proxy", "example.org");
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        browser.Navigate(QStringLiteral("http://127.0.0.1:%1/page").arg(direct.port()));
        QVERIFY(recorder.waitForCount(1));
        QVERIFY(proxy.requests.isEmpty());
        QCOMPARE(direct.requests, QList<QByteArray>{"GET /page HTTP/1.1"});
    }

    void refusingProxyIsAnErrorDocument()
    {
        qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(ClosedLoopbackPort()));
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        browser.Navigate(QStringLiteral("http://www.clickbank.com/login.htm"));
        QVERIFY(recorder.waitForCount(1));
        QCOMPARE(recorder.completions[0].url, QStringLiteral("about:neterror?e=refused"));
    }

    void mappingsTurnTheProxyOff()
    {
        AnsweringProxy proxy;
        AnsweringProxy service;
        qputenv("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(proxy.port()));
        ConnectionSettings::addConnectTo(
            ConnectTo{QStringLiteral("www.clickbank.com"), 80, QStringLiteral("127.0.0.1"), service.port()});
        DocumentBrowser browser;
        CompletionRecorder recorder(browser);
        browser.Navigate(QStringLiteral("http://www.clickbank.com/login.htm"));
        QVERIFY(recorder.waitForCount(1));
        QVERIFY(proxy.requests.isEmpty());
        QCOMPARE(service.requests, QList<QByteArray>{"GET /login.htm HTTP/1.1"});
    }
};

QTEST_GUILESS_MAIN(DesktopProxy)
#include "tst_desktop_proxy.moc"
