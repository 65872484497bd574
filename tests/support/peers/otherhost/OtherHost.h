#pragma once

#include "MarketplaceService.h"

#include <QStringList>
#include <QTemporaryDir>

// A second host for tests of what must never leave the service: a marketplace of its own on another loopback
// address (127.0.0.2), under the host names given, that records every request reaching it. Its certificate is
// trusted beside the service's, so that only the program's own rules keep anything from it.
class OtherHost {
public:
    // Starts the recording service and maps `hosts` (http and https) to it; `service`'s CA stays trusted.
    bool start(const MarketplaceService& service, const QStringList& hosts, QString* error);

    const QList<MarketplaceService::ReceivedRequest>& receivedRequests() const { return m_recorder.receivedRequests(); }

private:
    MarketplaceService m_recorder;
    QTemporaryDir m_folder;
};
