#pragma once

#include "platform/mail/MailSender.h"

#include <QObject>
#include <QString>

class CBAccounts;
class TallivoxProject;

// An e-mail about all accounts at once (the daily digest, the day's goal), to the addresses of every account, each
// address once, through the project's SMTP settings.
class AlertMail final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertMail)

public:
    AlertMail(const TallivoxProject& project, MailOutbox& outbox, QObject* parent = nullptr);

    // Every account's addresses, in the accounts' order, each address (whatever its letter case or display name)
    // once, joined by commas.
    static QString Recipients(const CBAccounts& accounts);

    // Sends `body` under the project's subject followed by `subjectSuffix`. False, sending nothing, without any
    // address or while the SMTP password that authentication needs has not come from the keychain.
    bool send(const QString& subjectSuffix, const QString& body);

    void setMailTimeouts(const MailSender::Timeouts& timeouts) { m_timeouts = timeouts; }

signals:
    void sendFinished(const MailResult& result);

private:
    const TallivoxProject& m_project;
    MailOutbox& m_outbox;
    MailSender::Timeouts m_timeouts;
};
