/*
 * Turns the refresh cycle's sale signals into a sound and a notification mail. followCycle
 * connects the cycle's sound and mail signals to this object. The sound plays only when the
 * project has it switched on and the present time is outside the quiet hours. A mail goes only to
 * an account whose notify field holds an address, and only when any SMTP password it needs is
 * known.
 */
#include "monitor/SaleAlerts.h"

#include "base/AppFolder.h"
#include "base/MoneyText.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/MailSettings.h"
#include "monitor/RefreshCycle.h"
#include "platform/Clock.h"
#include "plugins/api/SaleSound.h"

SaleAlerts::SaleAlerts(TallivoxProject& project, SaleSound& sound, MailOutbox& outbox, const Clock& clock,
                       QObject* parent)
    : QObject(parent), m_project(project), m_sound(sound), m_outbox(outbox), m_clock(clock)
{
}

void SaleAlerts::followCycle(const RefreshCycle& cycle)
{
    connect(&cycle, &RefreshCycle::saleSoundDue, this, &SaleAlerts::PlaySaleSound);
    connect(&cycle, &RefreshCycle::saleMailDue, this,
            [this](int accountPosition, const QString& todayText, double growth, const QStringList& namedSales) {
                // The position may hold no account by the time the signal arrives; then no mail
                // goes.
                if (const std::shared_ptr<CBAccount> account = m_project.Accounts().Items(accountPosition)) {
                    SendNotificationEmail(*account, todayText, growth, namedSales);
                }
            });
}

void SaleAlerts::PlaySaleSound()
{
    if (m_project.PlaySound() && !m_project.Alerts().quietAt(m_clock.now().time())) {
        m_sound.play(ShippedFilePath(QStringLiteral("cha-ching.wav")));
    }
}

QString SaleAlerts::Body(const CBAccount& account, const QString& sTodayText, double growth,
                         const QStringList& namedSales)
{
    QStringList lines{QStringLiteral("Daily Sales: ") + sTodayText};
    // The growth is scaled to the user's share: a growth of 50 at a percentage of 75 gives 37.5.
    lines << QStringLiteral("%1: +%2 new sales (your share)")
                 .arg(account.AccountNick(), MoneyText(growth * account.AccountPercentage() / 100));
    lines << namedSales;
    // The lines are joined with CRLF, the line ending of mail text.
    return lines.join(QStringLiteral("\r\n"));
}

void SaleAlerts::SendNotificationEmail(const CBAccount& account, const QString& sTodayText, double growth,
                                       const QStringList& namedSales)
{
    // Without an '@' in the notify field there is no address to send to.
    if (!account.NotifyEmails().contains(QLatin1Char('@'))) {
        return;
    }
    // A password the keychain has not given is never sent empty: the server would refuse it, or worse, take it.
    if (!m_project.SMTPUser().isEmpty() && !m_project.SMTPPWKnown()) {
        return;
    }
    const MailSender* sender = MailSettings::fromProject(m_project).send(
        m_outbox, account.NotifyEmails(), Body(account, sTodayText, growth, namedSales), m_mailTimeouts, this);
    // The sender's outcome is passed on to notificationEmailFinished.
    connect(sender, &MailSender::sendFinished, this, &SaleAlerts::notificationEmailFinished);
}
