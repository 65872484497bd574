#pragma once

#include "platform/mail/MailSender.h"

#include <QString>

class QObject;
class TallivoxProject;

// The settings a notification e-mail goes out with, as the project holds them: the project's own for a sale's
// e-mail, or the SMTP dialog's as typed for its test e-mail, so that the test goes the very road a sale's e-mail does.
struct MailSettings {
    QString host;
    QString port; // as text; one that is not a number leaves the sender's port as it is
    QString user; // empty: no authentication, whatever the password
    QString password;
    QString senderLine; // "Name <address>", or whatever the project holds
    QString subject;

    static MailSettings fromProject(const TallivoxProject& project);

    // Starts one message through a sender of its own, set up in the order the notification always uses, reporting to
    // `outbox` so that the end of the program waits for it. The sender reports with sendFinished and then deletes
    // itself.
    MailSender* send(MailOutbox& outbox, const QString& recipients, const QString& body,
                     const MailSender::Timeouts& timeouts, QObject* parent) const;
};
