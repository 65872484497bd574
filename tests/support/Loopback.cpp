/*
 * Test helpers for loopback networking: they find a port that refuses connections, send every
 * unmapped host to that port through the connection settings, and check whether loopback is the
 * only interface up.
 */
#include "Loopback.h"

#include "platform/ConnectionSettings.h"

#include <QNetworkInterface>
#include <QTcpServer>

#include <algorithm>

int ClosedLoopbackPort()
{
    // A port the system just handed out and that was closed again is one nothing else listens on.
    QTcpServer server;
    // Port 0 lets the system pick a free port, and the chosen port is read back before the server
    // closes.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return 9;
    }
    const int port = server.serverPort();
    server.close();
    return port;
}

void InstallCatchAllMapping()
{
    ConnectTo catchAll;
    catchAll.address = QStringLiteral("127.0.0.1");
    // Only the address and port are set; every other ConnectTo field keeps its default.
    catchAll.addressPort = ClosedLoopbackPort();
    ConnectionSettings::addConnectTo(catchAll);
}

bool OnlyLoopbackIsUp()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // True when no interface is both up and not loopback, so a non-loopback interface that is down
    // does not count.
    return std::none_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface& interface) {
        return interface.flags().testFlag(QNetworkInterface::IsUp) &&
               !interface.flags().testFlag(QNetworkInterface::IsLoopBack);
    });
}
