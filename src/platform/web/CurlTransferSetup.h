#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>

// libcurl's handle type, named without its header: this header is read outside the folders that talk to libcurl.
typedef void CURL;
struct curl_slist;

// Sets a libcurl transfer up the way every connection of the program goes out: the process-wide connection
// mappings, the trusted certificate authorities, the proxy rule and the time-outs. libcurl keeps pointers to what
// it is given, so the set-up lives as long as the transfer.
class CurlTransferSetup {
public:
    struct Timeouts {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds whole;
    };

    CurlTransferSetup() = default;
    ~CurlTransferSetup();
    Q_DISABLE_COPY_MOVE(CurlTransferSetup)

    // libcurl's process-wide set-up, done once before the first transfer, from whichever thread comes first.
    static void initLibrary();

    void apply(CURL* easy, const Timeouts& timeouts);

    // The hosts no proxy is used for: the environment's no_proxy, and loopback always.
    static QString noProxyList();

private:
    curl_slist* m_connectTo = nullptr;
    QByteArray m_noProxy;
};
