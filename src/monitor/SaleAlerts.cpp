#include "monitor/SaleAlerts.h"

#include "base/AppFolder.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/MailSettings.h"
#include "monitor/RefreshCycle.h"
#include "plugins/api/SaleSound.h"

SaleAlerts::SaleAlerts(TallivoxProject& project, SaleSound& sound, MailOutbox& outbox, QObject* parent)
    : QObject(parent), m_project(project), m_sound(sound), m_outbox(outbox)
{
}

void SaleAlerts::followCycle(const RefreshCycle& cycle)
{
    connect(&cycle, &RefreshCycle::saleSoundDue, this, &SaleAlerts::PlaySaleSound);
    connect(&cycle, &RefreshCycle::saleMailDue, this, [this](int accountPosition, const QString& todayText) {
        if (const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(accountPosition)) {
            SendNotificationEmail(*account, todayText);
        }
    });
}

void SaleAlerts::PlaySaleSound()
{
    if (m_project.PlaySound()) {
        m_sound.play(ShippedFilePath(QStringLiteral("cha-ching.wav")));
    }
}

void SaleAlerts::SendNotificationEmail(const CBAccount& account, const QString& sTodayText)
{
    if (!account.NotifyEmails().contains(QLatin1Char('@'))) {
        return;
    }
    // A password the keychain has not given is never sent empty: the server would refuse it, or worse, take it.
    if (!m_project.SMTPUser().isEmpty() && !m_project.SMTPPWKnown()) {
        return;
    }
    const MailSender* sender = MailSettings::fromProject(m_project).send(
        m_outbox, account.NotifyEmails(), QStringLiteral("Daily Sales: ") + sTodayText, m_mailTimeouts, this);
    connect(sender, &MailSender::sendFinished, this, &SaleAlerts::notificationEmailFinished);
}
