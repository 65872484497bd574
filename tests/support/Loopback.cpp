#include "Loopback.h"

#include "platform/ConnectionSettings.h"

#include <QTcpServer>

int ClosedLoopbackPort()
{
    // A port the system just handed out and that was closed again is one nothing else listens on.
    QTcpServer server;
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
    catchAll.addressPort = ClosedLoopbackPort();
    ConnectionSettings::addConnectTo(catchAll);
}
