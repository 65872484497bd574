/*
 * Builds one recipient list from every account's notify addresses and sends a single mail through
 * the project's SMTP settings; send() reports only whether a send was started, and its outcome
 * comes later through sendFinished.
 */
#include "monitor/AlertMail.h"

#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/MailSettings.h"
#include "platform/mail/MailMessage.h"

#include <QSet>
#include <QStringList>

AlertMail::AlertMail(const TallivoxProject& project, MailOutbox& outbox, QObject* parent)
    : QObject(parent), m_project(project), m_outbox(outbox)
{
}

QString AlertMail::Recipients(const CBAccounts& accounts)
{
    QStringList entries;
    QSet<QString> seen;
    for (int position = 1; position <= accounts.Count(); ++position) {
        const std::shared_ptr<CBAccount> account = accounts.Items(position);
        // An account whose field holds no '@' at all adds nothing and is never split.
        if (!account || !account->NotifyEmails().contains(QLatin1Char('@'))) {
            continue;
        }
        for (const MailRecipient& recipient : SplitRecipients(account->NotifyEmails())) {
            // Duplicates are found by the lower-cased address, but the entry kept is the first one
            // as written, display name included, so a later spelling of the same address in other
            // letters is dropped.
            const QString address = recipient.address.toLower();
            if (!address.contains(QLatin1Char('@')) || seen.contains(address)) {
                continue;
            }
            seen.insert(address);
            entries << recipient.entry;
        }
    }
    return entries.join(QStringLiteral(", "));
}

bool AlertMail::send(const QString& subjectSuffix, const QString& body)
{
    const QString recipients = Recipients(m_project.Accounts());
    if (recipients.isEmpty()) {
        return false;
    }
    // As with a sale's e-mail: a password the keychain has not given is never sent empty.
    if (!m_project.SMTPUser().isEmpty() && !m_project.SMTPPWKnown()) {
        return false;
    }
    // A copy of the project's settings, so the suffix never changes the project's own subject.
    MailSettings settings = MailSettings::fromProject(m_project);
    settings.subject += subjectSuffix;
    const MailSender* sender = settings.send(m_outbox, recipients, body, m_timeouts, this);
    connect(sender, &MailSender::sendFinished, this, &AlertMail::sendFinished);
    return true;
}
