/*
 * Turns a page's bytes into text by choosing an encoding label and decoding with Qt's converters.
 * decode tries a byte-order mark, which overrides the Content-Type charset, then that charset,
 * then a meta declaration in the first 1024 bytes, then a check for valid UTF-8; canonical maps
 * the labels browsers read as Windows-1252. A label Qt cannot decode falls back to the UTF-8 check
 * and then to Latin-1, and the label actually used goes back to the caller.
 */
#include "platform/html/HtmlTextDecoder.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The markup must declare its encoding within its first bytes for the declaration to count.
constexpr qsizetype kPrescanBytes = 1024;

// Reads the first 1024 bytes as Latin-1, so every byte maps to one character, and returns the
// first meta that names a charset, either directly or inside content; e.g. content="text/html;
// charset=Shift_JIS" gives shift_jis.
QByteArray declaredInMarkup(const QByteArray& body)
{
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\s[^>]*?(?:charset\s*=\s*["']?\s*([A-Za-z0-9_:.-]+)|content\s*=\s*["']([^"'>]*)))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(body.left(kPrescanBytes));
    QRegularExpressionMatchIterator matches = meta.globalMatch(head);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (!match.captured(1).isEmpty()) {
            return match.captured(1).toLatin1().toLower();
        }
        QByteArray fromContent = HtmlTextDecoder::charsetParameter(match.captured(2).toLatin1());
        if (!fromContent.isEmpty()) {
            return fromContent;
        }
    }
    return QByteArray();
}

// Labels that browsers read as another encoding than their name says.
QByteArray canonical(const QByteArray& label)
{
    if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii" || label == "iso8859-1" ||
        label == "cp1252" || label == "x-cp1252") {
        return "windows-1252";
    }
    if (label == "utf8") {
        return "utf-8";
    }
    return label;
}

bool validUtf8(const QByteArray& bytes)
{
    // The decoded text is discarded; only the error flag matters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

QString decodeAs(const QByteArray& label, const QByteArray& body, bool* known)
{
    // QStringDecoder looks the label up by name; an unknown name leaves it invalid, and decodeAs
    // then returns no text.
    QStringDecoder decoder(label.constData());
    *known = decoder.isValid();
    return *known ? QString(decoder(body)) : QString();
}

} // namespace

QByteArray HtmlTextDecoder::charsetParameter(const QByteArray& text)
{
    static const QRegularExpression charset(QStringLiteral(R"(charset\s*=\s*["']?\s*([A-Za-z0-9_:.-]+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

QString HtmlTextDecoder::decode(const QByteArray& body, const QByteArray& contentType, QByteArray* charset)
{
    // e.g. "text/html; charset=ISO-8859-1" gives iso-8859-1, which canonical turns into
    // windows-1252; a byte-order mark then replaces whatever the header said.
    QByteArray label = canonical(charsetParameter(contentType));
    if (body.startsWith("\xEF\xBB\xBF")) {
        label = "utf-8";
    } else if (body.startsWith("\xFF\xFE")) {
        label = "utf-16le";
    } else if (body.startsWith("\xFE\xFF")) {
        label = "utf-16be";
    }
    if (label.isEmpty()) {
        label = canonical(declaredInMarkup(body));
        // Markup readable as ASCII cannot be UTF-16, whatever it declares; browsers read it as UTF-8.
        if (label == "utf-16" || label == "utf-16le" || label == "utf-16be") {
            label = "utf-8";
        }
    }
    if (label.isEmpty()) {
        label = validUtf8(body) ? "utf-8" : "windows-1252";
    }
    bool known = false;
    QString text = decodeAs(label, body, &known);
    // Qt may not know the label: fall back to the UTF-8 guess, and if even that name is unknown,
    // to Latin-1, which maps every byte without a converter.
    if (!known) {
        label = validUtf8(body) ? "utf-8" : "windows-1252";
        text = decodeAs(label, body, &known);
        if (!known) {
            label = "iso-8859-1";
            text = QString::fromLatin1(body);
        }
    }
    if (charset != nullptr) {
        *charset = label;
    }
    // Drops a leading U+FEFF so that the text starts at the markup.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    return text;
}
