#pragma once

#include "platform/html/ParsedHtml.h"

#include <QByteArray>
#include <QString>

#include <memory>

// One document as the browser's worker hands it over: its address, the server's HTTP status and its parsed markup,
// or no markup and status 0 for a load that failed (its address then says why, and is never the one asked for).
struct FetchedDocument {
    QString url;
    int httpStatus = 0;
    bool topLevel = false; // the navigation's page rather than one of its frames
    QByteArray charset;
    std::shared_ptr<ParsedHtml> html;
    // The body markup when it was written beside the parse (large pages); otherwise made when first asked for.
    QString bodyMarkup;
    bool bodyMarkupMade = false;
    // The body was large enough to be parsed on a thread of its own, whether or not it made a document.
    bool parsedAside = false;
};
