/*
 * Plays the sale sound and sends the sale e-mail when a refresh cycle signals them. The mail
 * handler finds the account by its position in the project and sends nothing when there is no
 * account at that position. Each e-mail gets its own MailSender, a child of this object, with
 * server, port and login read from the project at the moment of sending. The sender is deleted
 * after its sendFinished arrives, and the result is passed on through notificationEmailFinished.
 */
#include "monitor/SaleNotifications.h"

#include "base/AppFolder.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"
#include "platform/SaleSound.h"

SaleNotifications::SaleNotifications(TallivoxProject& project, SaleSound& sound, QObject* parent)
    : QObject(parent), m_project(project), m_sound(sound)
{
}

void SaleNotifications::followCycle(const RefreshCycle& cycle)
{
    connect(&cycle, &RefreshCycle::saleSoundDue, this, &SaleNotifications::PlaySaleSound);
    connect(&cycle, &RefreshCycle::saleMailDue, this, [this](int accountPosition, const QString& todayText) {
        // Items gives an empty pointer when no account is at that position, and then nothing is
        // sent.
        if (const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(accountPosition)) {
            SendNotificationEmail(*account, todayText);
        }
    });
}

void SaleNotifications::PlaySaleSound()
{
    if (m_project.PlaySound()) {
        m_sound.play(ShippedFilePath(QStringLiteral("cha-ching.wav")));
    }
}

void SaleNotifications::SendNotificationEmail(const CBAccount& account, const QString& sTodayText)
{
    // A text without "@" cannot name any recipient, so the method returns before a sender exists,
    // and no sendFinished is emitted.
    if (!account.NotifyEmails().contains(QLatin1Char('@'))) {
        return;
    }
    // A sender for this one message; it lives until its send has ended, which may be after this page's handling.
    auto* sender = new MailSender(this);
    sender->setTimeouts(m_mailTimeouts);
    connect(sender, &MailSender::sendFinished, this, [this, sender](const MailResult& result) {
        // deleteLater, not delete: the sender is still inside its own emit of sendFinished, and
        // deleting it there would pull the object out from under its running code.
        sender->deleteLater();
        emit notificationEmailFinished(result);
    });
    sender->setServerName(m_project.SMTPHost());
    bool isNumber = false;
    // " 587 " trims to 587. Text that is not a number leaves the port unset on the sender.
    const qint32 port = m_project.SMTPPort().trimmed().toInt(&isNumber);
    if (isNumber) {
        sender->setServerPort(port);
    }
    // With an empty user name, neither the user nor the password is given to the sender.
    if (!m_project.SMTPUser().isEmpty()) {
        sender->setAuthUser(m_project.SMTPUser());
        sender->setAuthPassword(m_project.SMTPPW());
    }
    sender->SendMessage(m_project.SMTPBody(), account.NotifyEmails(), m_project.SMTPSubject(),
                        QStringLiteral("Daily Sales: ") + sTodayText, m_project.SMTPHost());
}
