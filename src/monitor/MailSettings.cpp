/*
 * Builds the notification mail settings from the project's SMTP fields, and starts one message
 * through a new MailSender. That sender reports to the given outbox and deletes itself once
 * sendFinished is emitted.
 */
#include "monitor/MailSettings.h"

#include "model/TallivoxProject.h"

MailSettings MailSettings::fromProject(const TallivoxProject& project)
{
    return {project.SMTPHost(), project.SMTPPort(), project.SMTPUser(),
            project.SMTPPW(),   project.SMTPBody(), project.SMTPSubject()};
}

MailSender* MailSettings::send(MailOutbox& outbox, const QString& recipients, const QString& body,
                               const MailSender::Timeouts& timeouts, QObject* parent) const
{
    // It lives until its send has ended, which may be long after the caller has moved on.
    auto* sender = new MailSender(outbox, parent);
    sender->setTimeouts(timeouts);
    QObject::connect(sender, &MailSender::sendFinished, sender, &QObject::deleteLater);
    sender->setServerName(host);
    bool isNumber = false;
    // A port such as " 587 " trims to 587 and is set; an empty or non-numeric port leaves the
    // sender's own port.
    const qint32 number = port.trimmed().toInt(&isNumber);
    if (isNumber) {
        sender->setServerPort(number);
    }
    if (!user.isEmpty()) {
        sender->setAuthUser(user);
        sender->setAuthPassword(password);
    }
    sender->SendMessage(senderLine, recipients, subject, body, host);
    return sender;
}
