#include "OtherHost.h"

#include "platform/ConnectionSettings.h"

#include <QFile>

bool OtherHost::start(const MarketplaceService& service, const QStringList& hosts, QString* error)
{
    const QString address = QStringLiteral("127.0.0.2");
    if (!m_recorder.start(error, 0, 0, QHostAddress(address))) {
        return false;
    }
    for (const QString& host : hosts) {
        ConnectionSettings::addConnectTo(ConnectTo{host, 80, address, m_recorder.httpPort()});
        ConnectionSettings::addConnectTo(ConnectTo{host, 443, address, m_recorder.httpsPort()});
    }
    QFile both(m_folder.filePath(QStringLiteral("cas.pem")));
    if (!both.open(QIODevice::WriteOnly)) {
        *error = both.errorString();
        return false;
    }
    for (const QString& ca : {service.caFile(), m_recorder.caFile()}) {
        QFile in(ca);
        // Each certificate file gets a newline after it so the two PEM texts stay apart.
        if (!in.open(QIODevice::ReadOnly) || both.write(in.readAll() + "\n") < 0) {
            *error = in.errorString();
            return false;
        }
    }
    both.close();
    ConnectionSettings::setExtraCaFile(both.fileName());
    return true;
}
