#pragma once

#include <QByteArray>
#include <QString>

// The parser reads UTF-8 only: pages come in whatever encoding their server or their own markup declares.
class HtmlTextDecoder {
public:
    // The page's text: from the charset of the Content-Type header, else a byte-order mark, else a charset
    // declared in the markup's first bytes, else UTF-8 when the bytes are valid UTF-8 and Windows-1252 when not
    // (what browsers assume for unlabelled Western pages). `charset` gets the encoding used.
    static QString decode(const QByteArray& body, const QByteArray& contentType, QByteArray* charset = nullptr);

    // The charset named in a Content-Type value or a meta tag's content, lower case; empty when none.
    static QByteArray charsetParameter(const QByteArray& text);
};
