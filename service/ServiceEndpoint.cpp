/*
 * Passes every request, with a responder for its socket, to the handler given at construction;
 * returning true marks the request as taken, which leaves the answer to the handler.
 */
#include "ServiceEndpoint.h"

#include <QHttpServerResponder>

ServiceEndpoint::ServiceEndpoint(Handler handler, QObject* parent)
    : QAbstractHttpServer(parent), m_handler(std::move(handler))
{
}

bool ServiceEndpoint::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    m_handler(request, responder);
    return true;
}

void ServiceEndpoint::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
