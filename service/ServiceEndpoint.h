#pragma once

#include <QAbstractHttpServer>

#include <functional>

// One listening side of the marketplace service (plain or TLS). Qt's router answers every request synchronously;
// the service needs to leave some unanswered and to write chunked bodies, so it takes the raw request.
class ServiceEndpoint final : public QAbstractHttpServer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceEndpoint)

public:
    using Handler = std::function<void(const QHttpServerRequest&, QHttpServerResponder&)>;

    ServiceEndpoint(Handler handler, QObject* parent);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Handler m_handler;
};
