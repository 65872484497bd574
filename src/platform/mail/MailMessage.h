#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One recipient of the recipients text: the entry as the user typed it (display name and all) and the bare
// address that goes into the envelope.
struct MailRecipient {
    QString entry;
    QString address;

    bool operator==(const MailRecipient&) const = default;
};

// The recipients text split at commas and semicolons that stand outside double quotes, so that "Doe, Bob" <b@x.y>
// stays one entry. Entries are trimmed; blank ones are dropped.
QList<MailRecipient> SplitRecipients(const QString& recipients);

// The address inside the last "<...>" of a mailbox text, or the whole text when it holds no such pair; trimmed,
// and without control characters or angle brackets, which would otherwise end up as SMTP commands.
QString EnvelopeAddress(const QString& mailbox);

// The text as one header value: unchanged when it is printable ASCII that fits a header line, else as RFC 2047
// encoded words (UTF-8, base64), folded so that no line grows too long.
QByteArray EncodeHeaderText(const QString& text);

// A mailbox text ("Name <a@b>", or a bare address, or anything) as a header value: kept as it stands when it is
// ASCII, with a non-ASCII display name turned into encoded words. Line breaks never survive into a header.
QByteArray EncodeMailbox(const QString& mailbox);

// The message as it goes over the wire after DATA: headers and body with CRLF line ends.
QByteArray ComposeMailMessage(const QString& sender, const QList<MailRecipient>& recipients, const QString& subject,
                              const QString& body, const QDateTime& date, const QString& messageIdDomain);
