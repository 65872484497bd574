#pragma once

#include "platform/mail/MailSender.h"

#include <QByteArray>
#include <QList>

// Where a composed message goes when it is not sent to an SMTP server: the demo's outbox folder. Installed for
// the whole process with MailSender::setTransport; every MailSender then hands its message here instead of
// connecting anywhere, with the settings and the send order unchanged.
class MailTransport {
public:
    virtual ~MailTransport() = default;

    // Called on the send's worker thread, one message at a time or several at once from different senders.
    virtual MailResult deliver(const QByteArray& envelopeFrom, const QList<QByteArray>& envelopeTo,
                               const QByteArray& message) = 0;
};
