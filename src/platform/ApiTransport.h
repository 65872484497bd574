#pragma once

#include "platform/LoadFailure.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

// One GET to the marketplace's reporting API: the address with its query, the account's key, and the page asked
// for (1 is the first; it goes as a `Page` header from the second on).
struct ApiRequest {
    QString url;
    QByteArray key;
    int page = 1;
};

// What the API answered: its status and body; status 0 with `failure` set when no server answered.
struct ApiAnswer {
    int status = 0;
    QByteArray body;
    LoadFailure failure = LoadFailure::None;
};

// The connection to the reporting API. The key is a secret: a request for any address but https on the API host
// is answered as a failure without leaving the program, and a redirect is never followed. `done` runs once, from
// the event loop, never inside get(); after cancelAll() no `done` of an earlier request runs.
class ApiTransport : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    using Done = std::function<void(const ApiAnswer&)>;

    virtual void get(const ApiRequest& request, Done done) = 0;
    virtual void cancelAll() = 0;
};
