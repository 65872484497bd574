#pragma once

#include "platform/mail/MailSender.h"

#include <QObject>
#include <QString>
#include <QStringList>

class CBAccount;
class Clock;
class RefreshCycle;
class SaleSound;
class TallivoxProject;

// The alerts on a new sale: the sale sound and the notification e-mail (the desktop's pop-up is the user
// interface's, SalePopup). The page reader calls them
// while it handles an account page that shows a new sale. Neither waits: the sound plays in the background and
// the e-mail goes out on a worker thread, so the reader goes on at once and never learns how the send ended.
class SaleAlerts final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SaleAlerts)

public:
    // Mails go out through `outbox`, which start-up owns and waits on at the end; `clock` tells the quiet hours.
    SaleAlerts(TallivoxProject& project, SaleSound& sound, MailOutbox& outbox, const Clock& clock,
               QObject* parent = nullptr);

    // Announces every new sale that the cycle's page reader finds, at the moment the reader reaches that step.
    void followCycle(const RefreshCycle& cycle);

    // Plays the shipped "cha-ching.wav" when PlaySound is on, outside the quiet hours.
    void PlaySaleSound();

    // Sends the sale's e-mail (see Body) to the account's NotifyEmails through a sender of its own. An address text
    // without "@" sends nothing and creates no sender. Nothing either while the SMTP password that authentication
    // needs has not come from the keychain.
    void SendNotificationEmail(const CBAccount& account, const QString& sTodayText, double growth,
                               const QStringList& namedSales = {});

    // "Daily Sales: " and today's text, as cut from the account page, first; then what sold: the account's nickname
    // with the user's share of its pay-period growth, and the named sales of an API account, one a line.
    static QString Body(const CBAccount& account, const QString& sTodayText, double growth,
                        const QStringList& namedSales);

    void setMailTimeouts(const MailSender::Timeouts& timeouts) { m_mailTimeouts = timeouts; }

signals:
    // How each notification e-mail ended. The reader does not listen.
    void notificationEmailFinished(const MailResult& result);

private:
    TallivoxProject& m_project;
    SaleSound& m_sound;
    MailOutbox& m_outbox;
    const Clock& m_clock;
    MailSender::Timeouts m_mailTimeouts;
};
