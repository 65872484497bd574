#pragma once

#include "platform/ApiTransport.h"

#include <QTimer>

#include <chrono>
#include <vector>

typedef void CURLM;
typedef void CURLSH;
struct ApiTransfer;

// The reporting API over libcurl's multi interface, driven by this object's event loop (socket notifiers and a
// timer), with the program's one connection set-up. Connections and TLS sessions are kept between requests, so
// that a refresh of many accounts pays for one handshake.
class CurlApiTransport final : public ApiTransport {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CurlApiTransport)

public:
    // An answer larger than this is a failure: the API's pages are a few kilobytes.
    static constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;

    explicit CurlApiTransport(std::chrono::milliseconds timeout = std::chrono::seconds(30), QObject* parent = nullptr);
    ~CurlApiTransport() override;

    void get(const ApiRequest& request, Done done) override;
    void cancelAll() override;

    // Whether `url` is one the key may go to: https on the API host, its default port.
    static bool IsApiAddress(const QString& url);

private:
    friend struct ApiTransportCallbacks;
    struct SocketWatch;
    void watchSocket(qintptr socket, int what, SocketWatch* watch);
    void armTimer(long timeoutMs);
    void socketAction(qintptr socket, int events);
    void readCompleted();
    void answerLater(Done done, ApiAnswer answer);

    std::chrono::milliseconds m_timeout;
    CURLM* m_multi = nullptr;
    CURLSH* m_share = nullptr;
    QTimer m_timer;
    std::vector<ApiTransfer*> m_transfers;
    // Counts cancelAll(): an answer queued before it is dropped.
    quint64 m_generation = 0;
    bool m_starting = false;
};
