#include "platform/mail/MailSender.h"

#include "platform/mail/MailMessage.h"
#include "platform/mail/MailOutboxState.h"
#include "platform/mail/MailTransport.h"
#include "platform/web/CurlTransferSetup.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QWaitCondition>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The port on which SMTP speaks TLS from the first byte (SMTPS) instead of upgrading with STARTTLS.
constexpr qint32 kImplicitTlsPort = 465;
// How often a waiting transfer looks up from the network to see whether the program is shutting down.
constexpr int kPollMs = 200;

// The process-wide transport other than SMTP, if any; copied into each job, so that a change meets no send
// half-way.
struct InstalledTransport {
    QMutex mutex;
    std::shared_ptr<MailTransport> transport;
};

InstalledTransport& installedTransport()
{
    static InstalledTransport instance;
    return instance;
}

// Everything one transfer needs, copied out of the sender so that the sender may go away meanwhile.
struct MailJob {
    QByteArray host;
    qint32 port = 25;
    bool authenticate = false;
    QByteArray user;
    QByteArray password;
    QByteArray envelopeFrom;
    QList<QByteArray> envelopeTo;
    QByteArray message;
    MailSender::Timeouts timeouts;
    std::shared_ptr<MailTransport> transport;
    std::shared_ptr<MailOutbox::State> outbox;

    qsizetype readOffset = 0;
    bool authSent = false;
    bool authAccepted = false;
    QByteArray lastCommand;
    MailResult result;
};

struct CurlSlist {
    curl_slist* list = nullptr;
    CurlSlist() = default;
    CurlSlist(const CurlSlist&) = delete;
    CurlSlist& operator=(const CurlSlist&) = delete;
    ~CurlSlist() { curl_slist_free_all(list); }
    void append(const QByteArray& text) { list = curl_slist_append(list, text.constData()); }
};

size_t readMessage(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* job = static_cast<MailJob*>(userdata);
    const qsizetype chunk = std::min<qsizetype>(qsizetype(size * count), job->message.size() - job->readOffset);
    std::memcpy(buffer, job->message.constData() + job->readOffset, size_t(chunk));
    job->readOffset += chunk;
    return size_t(chunk);
}

// Follows the dialogue to learn whether the server accepted the credentials. libcurl skips authentication
// without a word when the server offers none, so this is the only way to know.
int watchDialogue(CURL*, curl_infotype type, char* data, size_t size, void* userdata)
{
    auto* job = static_cast<MailJob*>(userdata);
    const QByteArray line = QByteArray::fromRawData(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT && !line.startsWith("QUIT")) {
        // The command a refusal answers: a failed send tells the sender's refusal from the recipients'.
        job->lastCommand = line.left(4);
        job->authSent = job->authSent || job->lastCommand == "AUTH";
    } else if (type == CURLINFO_HEADER_IN && job->authSent && line.startsWith("235")) {
        job->authAccepted = true;
    }
    return 0;
}

// Runs after the connection is set up (TLS and authentication done) and before MAIL FROM: with a user name, not a
// byte of the message goes to a server that has not accepted the credentials.
int checkAuthenticated(void* userdata, char*, char*, int, int)
{
    auto* job = static_cast<MailJob*>(userdata);
    if (job->authenticate && !job->authAccepted) {
        job->result.failure = MailFailure::NoAuthentication;
        job->result.error = QStringLiteral("the server offers no authentication, so the mail is not sent");
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

void fail(MailJob& job, const QString& error, MailFailure failure = MailFailure::Other)
{
    if (job.result.error.isEmpty()) {
        job.result.error = error;
        job.result.failure = failure;
    }
}

// The reason of a transfer that libcurl ended with `code`, where nothing more telling was found on the way.
MailFailure failureOf(CURLcode code, const QByteArray& lastCommand)
{
    switch (code) {
    case CURLE_OK:
        return MailFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return MailFailure::CannotConnect;
    case CURLE_USE_SSL_FAILED:
        return MailFailure::NoTls;
    case CURLE_LOGIN_DENIED:
        return MailFailure::LoginRefused;
    case CURLE_OPERATION_TIMEDOUT:
        return MailFailure::TimedOut;
    case CURLE_SEND_ERROR:
        // libcurl reports a refused MAIL FROM, and RCPT TO refused for every recipient, as a send error.
        if (lastCommand == "MAIL") {
            return MailFailure::SenderRefused;
        }
        if (lastCommand == "RCPT") {
            return MailFailure::RecipientRefused;
        }
        return MailFailure::Other;
    default:
        return MailFailure::Other;
    }
}

// One transfer, start to end, on the worker thread.
void runTransfer(MailJob& job)
{
    if (job.outbox->cancelled) {
        // The program is ending: a send asked for now would not finish before it.
        return fail(job, QStringLiteral("cancelled at shutdown"), MailFailure::Cancelled);
    }
    if (job.host.isEmpty()) {
        return fail(job, QStringLiteral("no server name"), MailFailure::CannotConnect);
    }
    if (job.port < 1 || job.port > 65535) {
        return fail(job, QStringLiteral("port %1 is not a port").arg(job.port));
    }
    if (job.envelopeTo.isEmpty()) {
        return fail(job, QStringLiteral("no recipients"), MailFailure::RecipientRefused);
    }

    // The URL is built from its parts, so that a server name cannot bring a path, a user or a scheme with it.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    const bool implicitTls = job.port == kImplicitTlsPort;
    if (curl_url_set(url.get(), CURLUPART_SCHEME, implicitTls ? "smtps" : "smtp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, job.host.constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(job.port).constData(), 0) != CURLUE_OK) {
        return fail(job, QStringLiteral("\"%1\" is not a server name").arg(QString::fromUtf8(job.host)),
                    MailFailure::CannotConnect);
    }

    // Declared before the handles, so that everything the handles point to outlives them.
    char errorText[CURL_ERROR_SIZE] = {};
    CurlSlist recipients;
    for (const QByteArray& address : std::as_const(job.envelopeTo)) {
        recipients.append(address);
    }
    CurlTransferSetup setup;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    if (!easy || !multi) {
        return fail(job, QStringLiteral("out of memory"));
    }
    CURL* handle = easy.get();

    curl_easy_setopt(handle, CURLOPT_CURLU, url.get());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    setup.apply(handle, {job.timeouts.connect, job.timeouts.whole});
    // The environment's proxy (all_proxy or smtp_proxy) as the setup applies it; mail passes an HTTP proxy only as a
    // tunnel, since such a proxy cannot speak SMTP itself.
    curl_easy_setopt(handle, CURLOPT_HTTPPROXYTUNNEL, 1L);
    // Also bounds the wait for the answer to QUIT when the connection closes after the send.
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max<qint64>(1, (job.timeouts.connect.count() + 999) / 1000)));
    // Without a user name STARTTLS is a bonus; with one it is a condition, checked before AUTH is sent.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(job.authenticate ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (job.authenticate) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, job.user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, job.password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, job.envelopeFrom.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.list);
    // One refused address must not cost the others their mail.
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &job);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(job.message.size()));
    // The dialogue is only watched, never written anywhere: it holds the credentials.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watchDialogue);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &job);
    curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, checkAuthenticated);
    curl_easy_setopt(handle, CURLOPT_PREREQDATA, &job);

    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
        return fail(job, QStringLiteral("the transfer could not start"));
    }
    int running = 1;
    bool cancelling = false;
    CURLcode code = CURLE_OK;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0 && job.outbox->cancelled && !cancelling) {
            // Ending the transfer as a time-out makes libcurl drop the connection at once; removing the handle
            // instead would say QUIT and wait for the (maybe silent) server's answer.
            fail(job, QStringLiteral("cancelled at shutdown"), MailFailure::Cancelled);
            curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 1L);
            cancelling = true;
        }
        // A poll that fails returns at once: going round again would spin.
        if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    int queued = 0;
    while (CURLMsg* info = curl_multi_info_read(multi.get(), &queued)) {
        if (info->msg == CURLMSG_DONE) {
            code = info->data.result;
        }
    }
    curl_multi_remove_handle(multi.get(), handle);

    job.result.sent = code == CURLE_OK;
    if (job.result.sent) {
        job.result.failure = MailFailure::None;
    } else {
        fail(job, errorText[0] != '\0' ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code)),
             failureOf(code, job.lastCommand));
    }
}

QString messageIdDomain(const QString& envelopeFrom)
{
    static const QRegularExpression hostName(QStringLiteral(R"(^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$)"));
    const QString domain = envelopeFrom.section(QLatin1Char('@'), -1);
    return envelopeFrom.contains(QLatin1Char('@')) && hostName.match(domain).hasMatch()
               ? domain
               : QStringLiteral("tallivox.invalid");
}

} // namespace

MailSender::MailSender(MailOutbox& outbox, QObject* parent) : QObject(parent), m_outbox(outbox)
{
    static const int registered = qRegisterMetaType<MailResult>();
    Q_UNUSED(registered);
}

MailSender::~MailSender() = default;

void MailSender::SendMessage(const QString& sender, const QString& recipients, const QString& subject,
                             const QString& body, const QString& server)
{
    if (m_started) {
        return;
    }
    m_started = true;
    CurlTransferSetup::initLibrary();

    auto job = std::make_shared<MailJob>();
    job->host = (server.isEmpty() ? m_serverName : server).trimmed().toUtf8();
    job->port = m_serverPort;
    job->authenticate = !m_authUser.isEmpty();
    job->user = m_authUser.toUtf8();
    job->password = m_authPassword.toUtf8();
    const QString envelopeFrom = EnvelopeAddress(sender);
    job->envelopeFrom = envelopeFrom.toUtf8();
    const QList<MailRecipient> recipientList = SplitRecipients(recipients);
    for (const MailRecipient& recipient : recipientList) {
        if (!recipient.address.isEmpty()) {
            job->envelopeTo << recipient.address.toUtf8();
        }
    }
    job->message = ComposeMailMessage(sender, recipientList, subject, body, QDateTime::currentDateTime(),
                                      messageIdDomain(envelopeFrom));
    job->timeouts = m_timeouts;
    {
        QMutexLocker lock(&installedTransport().mutex);
        job->transport = installedTransport().transport;
    }
    job->outbox = m_outbox.state();

    job->outbox->begin();
    QThread* worker = QThread::create([job] {
        if (job->transport) {
            job->result = job->transport->deliver(job->envelopeFrom, job->envelopeTo, job->message);
            if (job->result.sent) {
                job->result.failure = MailFailure::None;
            }
        } else {
            runTransfer(*job);
        }
        job->outbox->end();
    });
    connect(worker, &QThread::finished, this, [this, job] { emit sendFinished(job->result); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void MailSender::setTransport(std::shared_ptr<MailTransport> transport)
{
    QMutexLocker lock(&installedTransport().mutex);
    installedTransport().transport = std::move(transport);
}
