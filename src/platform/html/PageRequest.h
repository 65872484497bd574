#pragma once

#include <QByteArray>
#include <QString>

// One page load as the browser's worker performs it: a plain GET, or a form's POST with its encoded body.
struct PageRequest {
    QString url;
    bool post = false;
    QByteArray body;
    QByteArray contentType;
    // The address of the page the request comes from, sent as the referrer.
    QString referrer;
};
