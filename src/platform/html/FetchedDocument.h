#pragma once

#include "platform/html/ParsedHtml.h"

#include <QByteArray>
#include <QString>

#include <memory>

// One document as the browser's worker hands it over: its address and its parsed markup, or no markup for a
// load that failed (its address then says why, and is never the one asked for).
struct FetchedDocument {
    QString url;
    QByteArray charset;
    std::shared_ptr<ParsedHtml> html;
};
