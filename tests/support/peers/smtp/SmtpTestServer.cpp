/*
 * Runs an SMTP server script under python3 as a child process for tests. Its temporary directory
 * holds a freshly made self-signed certificate and key, a port file and a JSON-lines transcript.
 * start() makes the certificate, launches the script with the mode, credentials and file paths,
 * then polls the port file to learn the port the server chose. routeTo() then points the program's
 * connections for kHost at that port and trusts the certificate. transcript(), events(),
 * commands() and messages() reread the transcript file on each call, so they see whatever the
 * server has written so far.
 */
#include "SmtpTestServer.h"

#include "platform/ConnectionSettings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

SmtpTestServer::SmtpTestServer() = default;

SmtpTestServer::~SmtpTestServer()
{
    // Only a process that is still running is killed. The wait of up to five seconds lets it
    // finish before the process object and the temporary directory are destroyed.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool SmtpTestServer::makeCertificate()
{
    QProcess openssl;
    // Makes a P-256 key with no passphrase (-nodes) and a certificate valid for two days, written
    // to key.pem and cert.pem in m_dir. Both the subject CN and the subjectAltName name kHost, so
    // host-name checks against kHost match this certificate.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=%1").arg(QLatin1String(kHost)), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:%1").arg(QLatin1String(kHost)), QStringLiteral("-keyout"),
                   m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certificateFile()});
    // A timeout and a non-zero exit both count as failure, and openssl's stderr becomes the error
    // text.
    if (!openssl.waitForFinished(15000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

void SmtpTestServer::routeTo(int port) const
{
    ConnectionSettings::addConnectTo(ConnectTo{QLatin1String(kHost), port, QStringLiteral("127.0.0.1"), m_port});
    ConnectionSettings::setExtraCaFile(certificateFile());
}

bool SmtpTestServer::start(const QString& mode)
{
    // Stops early on an unusable temporary directory or a failed certificate; only the certificate
    // path fills m_error.
    if (!m_dir.isValid() || !makeCertificate()) {
        return false;
    }
    const QString portFile = m_dir.filePath(QStringLiteral("port"));
    // The script's stderr goes straight to the test's stderr, so its failures show in the test
    // log.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TALLIVOX_SMTP_SERVER_SCRIPT), QStringLiteral("--mode"), mode,
                     QStringLiteral("--port-file"), portFile, QStringLiteral("--transcript"),
                     m_dir.filePath(QStringLiteral("transcript.jsonl")), QStringLiteral("--cert"), certificateFile(),
                     QStringLiteral("--key"), m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("--user"),
                     QLatin1String(kUser), QStringLiteral("--password"), QLatin1String(kPassword)});
    // Polls every 20 ms for up to 15 s while keeping the event loop turning. It also stops as soon
    // as the script exits, so a crash fails at once rather than after the full wait.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        QFile file(portFile);
        // The first successful open decides the result: the trimmed content is parsed as the port,
        // and anything that is not a positive number makes start() return false.
        if (file.open(QIODevice::ReadOnly)) {
            m_port = file.readAll().trimmed().toInt();
            return m_port > 0;
        }
        QTest::qWait(20);
    }
    m_error = QStringLiteral("the SMTP server did not start");
    return false;
}

QList<QJsonObject> SmtpTestServer::transcript() const
{
    QList<QJsonObject> entries;
    // A missing transcript (server not started, or nothing written yet) gives an empty list.
    QFile file(m_dir.filePath(QStringLiteral("transcript.jsonl")));
    if (!file.open(QIODevice::ReadOnly)) {
        return entries;
    }
    // Each non-empty line is one JSON object; the empty piece after the final newline is skipped,
    // and a line that is not a JSON object becomes an empty object.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            entries << QJsonDocument::fromJson(line).object();
        }
    }
    return entries;
}

QList<QJsonObject> SmtpTestServer::events(const QString& event) const
{
    QList<QJsonObject> found;
    // Rereads the whole file; the matches keep their file order.
    for (const QJsonObject& entry : transcript()) {
        if (entry.value(QStringLiteral("event")).toString() == event) {
            found << entry;
        }
    }
    return found;
}

QList<QJsonObject> SmtpTestServer::commands(const QString& command) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& entry : events(QStringLiteral("command"))) {
        if (entry.value(QStringLiteral("command")).toString() == command) {
            found << entry;
        }
    }
    return found;
}

bool SmtpTestServer::waitForMessages(int count, int timeoutMs) const
{
    // Rereads and parses the transcript on each check while processing events, and returns true as
    // soon as at least `count` message events are present.
    return QTest::qWaitFor([&] { return messages().size() >= count; }, timeoutMs);
}
