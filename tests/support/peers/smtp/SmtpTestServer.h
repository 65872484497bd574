#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// aiosmtpd on a free loopback port, started by the test, with a certificate made for it on the spot (for the host
// SmtpTestServer::kHost). The server writes what it sees to a transcript that the test reads back.
class SmtpTestServer {
public:
    static constexpr char kHost[] = "smtp.tallivox.test";
    static constexpr char kUser[] = "seller";
    static constexpr char kPassword[] = "s3cret pass";

    SmtpTestServer();
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // Mode as the server script takes it: plain, starttls, starttls-noauth, smtps or silent. False (with the
    // reason in error()) when it did not come up within seconds.
    bool start(const QString& mode);
    int port() const { return m_port; }
    // The certificate that the server presents, to be trusted as the extra CA.
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString error() const { return m_error; }
    // Sends the program's connections to kHost at `port` to this server and trusts its certificate; the mappings
    // already in force (the catch-all first) stay.
    void routeTo(int port) const;

    QList<QJsonObject> transcript() const;
    QList<QJsonObject> events(const QString& event) const;
    QList<QJsonObject> commands(const QString& command) const;
    QList<QJsonObject> messages() const { return events(QStringLiteral("message")); }

    // Turns the event loop until the transcript holds `count` messages; false when seconds pass first.
    bool waitForMessages(int count, int timeoutMs = 15000) const;

private:
    bool makeCertificate();

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
