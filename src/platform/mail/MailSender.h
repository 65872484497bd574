#pragma once

#include "platform/mail/MailOutbox.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class MailTransport;

// Why a send failed, in terms a user can act on.
enum class MailFailure {
    None,             // sent
    CannotConnect,    // the server could not be reached: unknown name, nothing listening, connection refused
    NoTls,            // a user name is set and the server offers no TLS, so the credentials were not sent
    NoAuthentication, // a user name is set and the server offers no sign-in, so the mail was not sent
    LoginRefused,     // the server refused the user name or the password
    SenderRefused,    // the server refused the envelope sender
    RecipientRefused, // the server refused every recipient
    TimedOut,         // gave up at the connect or the whole-send time-out
    Cancelled,        // stopped at shutdown
    Other,            // anything else: `error` says what
};

// How one send ended. The sale notification ignores it; the SMTP dialog's test e-mail tells the user.
struct MailResult {
    bool sent = false;                        // the server took the message for at least one recipient
    MailFailure failure = MailFailure::Other; // None when sent
    QString error;                            // what went wrong in libcurl's words, empty when sent
};
Q_DECLARE_METATYPE(MailResult)

// Sends one e-mail through an SMTP server. Set the server and the optional credentials, then SendMessage: it
// returns at once, the transfer runs on a worker thread and sendFinished() reports the outcome on this object's
// thread. The sender may be destroyed while its message is still under way; the message is sent all the same.
//
// A password never travels in clear: with AuthUser set the connection is TLS from the start on port 465, or
// must be upgraded with STARTTLS on any other port, and the message goes only after the server has accepted the
// credentials. Without AuthUser the connection uses STARTTLS when the server offers it. Every connection honours
// the process-wide connection settings (mappings and the extra trusted CA).
class MailSender final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MailSender)

public:
    struct Timeouts {
        std::chrono::milliseconds connect{15000}; // until the server has greeted, TLS and AUTH included
        std::chrono::milliseconds whole{60000};   // the whole send
    };

    // The send reports to `outbox`, which shutdown waits on.
    explicit MailSender(MailOutbox& outbox, QObject* parent = nullptr);
    ~MailSender() override;

    QString ServerName() const { return m_serverName; }
    void setServerName(const QString& sNew) { m_serverName = sNew; }

    qint32 ServerPort() const { return m_serverPort; }
    void setServerPort(qint32 lNew) { m_serverPort = lNew; }

    QString AuthUser() const { return m_authUser; }
    void setAuthUser(const QString& sNew) { m_authUser = sNew; }

    QString AuthPassword() const { return m_authPassword; }
    void setAuthPassword(const QString& sNew) { m_authPassword = sNew; }

    void setTimeouts(const Timeouts& timeouts) { m_timeouts = timeouts; }

    // Starts sending; the outcome comes with sendFinished(). `server` names the host to connect to (ServerName
    // when empty); `recipients` is split at commas and semicolons. One send per sender: later calls are ignored.
    void SendMessage(const QString& sender, const QString& recipients, const QString& subject, const QString& body,
                     const QString& server);

    // Hands every later message to `transport` instead of an SMTP server (the demo's outbox); null restores SMTP.
    static void setTransport(std::shared_ptr<MailTransport> transport);

signals:
    void sendFinished(const MailResult& result);

private:
    QString m_serverName;
    qint32 m_serverPort = 25;
    QString m_authUser;
    QString m_authPassword;
    Timeouts m_timeouts;
    MailOutbox& m_outbox;
    bool m_started = false;
};
