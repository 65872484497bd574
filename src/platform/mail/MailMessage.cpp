/*
 * Turns the user's sender, recipients, subject and body into an SMTP message. Recipients are split
 * outside quotes and reduced to envelope addresses. Header values are flattened to one line and,
 * unless they are short printable ASCII, become UTF-8 base64 encoded words of at most 45 bytes
 * each. The body goes as 7bit when it is ASCII with short lines, else as base64.
 * ComposeMailMessage joins these in a fixed header order with CRLF line ends.
 */
#include "platform/mail/MailMessage.h"

#include <QUuid>

namespace {

// RFC 5322 caps a line at 998 characters: a longer header goes as encoded words, a longer body line as base64.
constexpr qsizetype kMaxHeaderLine = 998;
// An encoded word may be 75 characters: "=?UTF-8?B?" + 60 base64 characters + "?=", that is 45 bytes of text.
constexpr qsizetype kEncodedWordBytes = 45;

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        // Tab counts as a control here, so a value holding one is sent as encoded words.
        if (c.unicode() > 0x7e || isControl(c)) {
            return false;
        }
    }
    return true;
}

// A header value is one line: a line break in a setting must not start a header (or a body) of its own.
QString withoutLineBreaks(QString text)
{
    // CRLF goes first, so it becomes one space rather than two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray encodedWords(const QString& text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    // Whole code points only: an encoded word must not split a UTF-8 sequence.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is taken as one code point; a high surrogate at the very end is taken
        // alone.
        qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        // Sixteen three-byte characters: the first fifteen fill 45 bytes, so the sixteenth starts
        // a second word.
        if (chunk.size() + bytes.size() > kEncodedWordBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty()) {
        words << chunk;
    }
    QByteArray result;
    for (const QByteArray& word : std::as_const(words)) {
        if (!result.isEmpty()) {
            // Each later word starts a folded continuation line: CRLF and a space.
            result += "\r\n ";
        }
        result += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return result;
}

// Where the "<" of a trailing "<address>" stands, or -1.
qsizetype angleStart(const QString& mailbox)
{
    const qsizetype open = mailbox.lastIndexOf(QLatin1Char('<'));
    // An unclosed "<", as in "a<b", counts as no address.
    if (open < 0 || mailbox.indexOf(QLatin1Char('>'), open + 1) < 0) {
        return -1;
    }
    return open;
}

struct WireBody {
    QByteArray transferEncoding;
    QByteArray bytes;
};

WireBody bodyOnTheWire(const QString& body)
{
    QString text = body;
    // Line ends become LF first so that each is counted once, then CRLF again on output.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.endsWith(QLatin1Char('\n'))) {
        text += QLatin1Char('\n');
    }
    bool plain = true;
    qsizetype lineLength = 0;
    for (const QChar c : std::as_const(text)) {
        lineLength = c == QLatin1Char('\n') ? 0 : lineLength + 1;
        // One non-ASCII character, or any line over 998 characters, sends the whole body as
        // base64.
        plain = plain && c.unicode() < 0x80 && lineLength <= kMaxHeaderLine;
    }
    if (plain) {
        return {"7bit", text.toLatin1().replace("\n", "\r\n")};
    }
    // Base64 needs nothing of the server (no 8BITMIME) and keeps every line short.
    const QByteArray encoded = text.replace(QLatin1Char('\n'), QLatin1String("\r\n")).toUtf8().toBase64();
    QByteArray lines;
    // 76 base64 characters per line, each ending in CRLF; the last line may be shorter.
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        lines += encoded.mid(at, 76) + "\r\n";
    }
    return {"base64", lines};
}

} // namespace

QList<MailRecipient> SplitRecipients(const QString& recipients)
{
    QList<MailRecipient> result;
    QString entry;
    bool quoted = false;
    auto finishEntry = [&] {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty()) {
            result << MailRecipient{trimmed, EnvelopeAddress(trimmed)};
        }
        entry.clear();
    };
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        const QChar c = recipients[i];
        // Inside quotes a backslash takes the next character along, so an escaped quote does not
        // end the quoting.
        if (quoted && c == QLatin1Char('\\') && i + 1 < recipients.size()) {
            entry += c;
            entry += recipients[++i];
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            finishEntry();
            continue;
        }
        entry += c;
    }
    finishEntry();
    return result;
}

QString EnvelopeAddress(const QString& mailbox)
{
    QString address = mailbox;
    const qsizetype open = angleStart(mailbox);
    if (open >= 0) {
        address = mailbox.mid(open + 1, mailbox.indexOf(QLatin1Char('>'), open + 1) - open - 1);
    }
    // Control characters are dropped, along with brackets left over, such as a second "<".
    address.removeIf([](QChar c) { return isControl(c) || c == QLatin1Char('<') || c == QLatin1Char('>'); });
    return address.trimmed();
}

QByteArray EncodeHeaderText(const QString& text)
{
    const QString line = withoutLineBreaks(text);
    // Plain values up to 978 characters stay as they are; longer ones go as encoded words.
    if (isPlainAscii(line) && line.size() <= kMaxHeaderLine - 20) {
        return line.toLatin1();
    }
    return encodedWords(line);
}

QByteArray EncodeMailbox(const QString& mailbox)
{
    const QString line = withoutLineBreaks(mailbox);
    const qsizetype open = angleStart(line);
    // A non-ASCII text without a trailing "<address>" still goes unchanged, as UTF-8.
    if (isPlainAscii(line) || open < 0) {
        return line.toUtf8();
    }
    QString name = line.left(open).trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        name = name.mid(1, name.size() - 2);
    }
    const QByteArray address = line.mid(open).toUtf8();
    return name.isEmpty() ? address : EncodeHeaderText(name) + ' ' + address;
}

QByteArray ComposeMailMessage(const QString& sender, const QList<MailRecipient>& recipients, const QString& subject,
                              const QString& body, const QDateTime& date, const QString& messageIdDomain)
{
    QByteArray to;
    for (const MailRecipient& recipient : recipients) {
        if (!to.isEmpty()) {
            // Recipients are separated by a comma and folded onto continuation lines.
            to += ",\r\n ";
        }
        to += EncodeMailbox(recipient.entry);
    }
    const WireBody wireBody = bodyOnTheWire(body);
    QByteArray message;
    message += "From: " + EncodeMailbox(sender) + "\r\n";
    message += "To: " + to + "\r\n";
    message += "Subject: " + EncodeHeaderText(subject) + "\r\n";
    message += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // Each call draws a fresh UUID, so two messages composed alike still get different IDs.
    message += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
               messageIdDomain.toLatin1() + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: " + wireBody.transferEncoding + "\r\n";
    // The empty line ends the headers; the body follows.
    message += "\r\n";
    message += wireBody.bytes;
    return message;
}
