/*
 * Runs GET requests to the reporting API on libcurl's multi interface inside the Qt event loop.
 * get() checks the address, builds an easy handle with its headers and the shared set-up, adds it
 * to the multi handle and drives it at once. libcurl then asks, through the socket and timer
 * callbacks, for socket notifiers and a single-shot timer, whose events go back to
 * curl_multi_socket_action. After each action, readCompleted() turns finished transfers into
 * answers for their Done callbacks. cancelAll() frees every transfer and bumps a generation, so
 * that answers already queued are dropped.
 */
#include "platform/web/CurlApiTransport.h"

#include "platform/Hosts.h"
#include "platform/web/CurlTransferSetup.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>

// One request in flight: the easy handle, plus the header list and set-up it points into, so all
// of them are freed together in release().
struct ApiTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    CurlTransferSetup setup;
    QByteArray body;
    bool tooLarge = false;
    ApiTransport::Done done;
};

namespace {

size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    auto* transfer = static_cast<ApiTransfer*>(target);
    const size_t bytes = size * count;
    // Example: with the 4,194,304-byte cap, a body of 4,194,000 bytes receiving a 1,000-byte chunk
    // crosses it. Returning 0 instead of the chunk size makes libcurl abort the transfer, and
    // tooLarge marks why.
    if (transfer->body.size() + qint64(bytes) > CurlApiTransport::kMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, qsizetype(bytes));
    return bytes;
}

// Any code not listed becomes Other.
LoadFailure failureOf(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return LoadFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return LoadFailure::CannotConnect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return LoadFailure::CertificateRefused;
    default:
        return LoadFailure::Other;
    }
}

// The handle leaves the multi handle before it is cleaned up, and the header list is freed only
// after, since the handle points at it.
void release(CURLM* multi, ApiTransfer* transfer)
{
    curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    delete transfer;
}

} // namespace

struct ApiTransportCallbacks {
    // Static functions because libcurl takes C callbacks; the user pointers carry the transport
    // and the watch that watchSocket assigned to the socket.
    static int socket(CURL*, curl_socket_t socket, int what, void* transport, void* watch)
    {
        static_cast<CurlApiTransport*>(transport)->watchSocket(socket, what,
                                                               static_cast<CurlApiTransport::SocketWatch*>(watch));
        return 0;
    }
    static int timer(CURLM*, long timeoutMs, void* transport)
    {
        static_cast<CurlApiTransport*>(transport)->armTimer(timeoutMs);
        return 0;
    }
};

struct CurlApiTransport::SocketWatch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

CurlApiTransport::CurlApiTransport(std::chrono::milliseconds timeout, QObject* parent)
    : ApiTransport(parent), m_timeout(timeout)
{
    CurlTransferSetup::initLibrary();
    m_timer.setSingleShot(true);
    // A timer expiry is reported as CURL_SOCKET_TIMEOUT, so libcurl runs its own time-outs.
    connect(&m_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
    m_multi = curl_multi_init();
    m_share = curl_share_init();
    // If either handle fails, no callbacks are set; a missing multi handle then makes get() refuse
    // every request.
    if (m_multi == nullptr || m_share == nullptr) {
        return;
    }
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &ApiTransportCallbacks::socket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &ApiTransportCallbacks::timer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    // Sharing DNS answers and TLS sessions across transfers lets later requests skip the lookup
    // and the full handshake.
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

CurlApiTransport::~CurlApiTransport()
{
    cancelAll();
    if (m_multi != nullptr) {
        curl_multi_cleanup(m_multi);
    }
    if (m_share != nullptr) {
        curl_share_cleanup(m_share);
    }
}

bool CurlApiTransport::IsApiAddress(const QString& url)
{
    // StrictMode rejects malformed addresses rather than repairing them; port(443) treats a
    // missing port as 443, and any user info fails the check.
    const QUrl address(url, QUrl::StrictMode);
    return address.isValid() && address.scheme() == QLatin1String("https") &&
           address.host() == QLatin1String(kServiceApiHost) && address.port(443) == 443 && address.userInfo().isEmpty();
}

void CurlApiTransport::answerLater(Done done, ApiAnswer answer)
{
    // Example: an answer queued in generation 3 that meets a cancelAll() before delivery sees
    // m_generation 4 and is dropped.
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, done = std::move(done), answer = std::move(answer)] {
            if (generation == m_generation) {
                done(answer);
            }
        },
        Qt::QueuedConnection);
}

void CurlApiTransport::get(const ApiRequest& request, Done done)
{
    ApiAnswer refused;
    refused.failure = LoadFailure::Other;
    // Refusals are queued too, so done never runs inside get() on any path.
    CURL* easy = m_multi != nullptr ? curl_easy_init() : nullptr;
    if (!IsApiAddress(request.url) || easy == nullptr) {
        curl_easy_cleanup(easy);
        answerLater(std::move(done), refused);
        return;
    }
    auto* transfer = new ApiTransfer;
    transfer->easy = easy;
    transfer->done = std::move(done);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are not followed, so the Authorization header goes only to the address checked
    // above.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The connect time-out is the whole time-out capped at ten seconds: 30 s gives 10 s to
    // connect, and 5 s gives 5 s for both.
    transfer->setup.apply(easy, {std::min(m_timeout, std::chrono::milliseconds(10000)), m_timeout});
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    // An empty string lets libcurl offer every encoding it supports and decode the body itself.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    transfer->headers = curl_slist_append(transfer->headers, "Accept: application/json");
    transfer->headers = curl_slist_append(transfer->headers, ("Authorization: " + request.key).constData());
    if (request.page > 1) {
        transfer->headers =
            curl_slist_append(transfer->headers, ("Page: " + QByteArray::number(request.page)).constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        Done failed = std::move(transfer->done);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
        delete transfer;
        answerLater(std::move(failed), refused);
        return;
    }
    m_transfers.push_back(transfer);
    // The request leaves now rather than at the event loop's next turn: nothing here waits, and an answer that
    // completed already is held back until get() has returned.
    m_starting = true;
    socketAction(CURL_SOCKET_TIMEOUT, 0);
    m_starting = false;
}

void CurlApiTransport::cancelAll()
{
    ++m_generation;
    for (ApiTransfer* transfer : std::exchange(m_transfers, {})) {
        release(m_multi, transfer);
    }
}

void CurlApiTransport::watchSocket(qintptr socket, int what, SocketWatch* watch)
{
    // On removal both notifiers are disabled at once and deleted later, because this may run
    // inside one of their own activations.
    if (what == CURL_POLL_REMOVE) {
        if (watch != nullptr) {
            for (QSocketNotifier* notifier : {watch->read, watch->write}) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
            delete watch;
        }
        return;
    }
    if (watch == nullptr) {
        watch = new SocketWatch;
        watch->read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        watch->write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
        connect(watch->read, &QSocketNotifier::activated, this,
                [this, socket] { socketAction(socket, CURL_CSELECT_IN); });
        connect(watch->write, &QSocketNotifier::activated, this,
                [this, socket] { socketAction(socket, CURL_CSELECT_OUT); });
        // libcurl keeps the watch with the socket and passes it back on each later call for that
        // socket.
        curl_multi_assign(m_multi, static_cast<curl_socket_t>(socket), watch);
    }
    watch->read->setEnabled((what & CURL_POLL_IN) != 0);
    watch->write->setEnabled((what & CURL_POLL_OUT) != 0);
}

void CurlApiTransport::armTimer(long timeoutMs)
{
    if (timeoutMs < 0) {
        m_timer.stop();
    } else {
        // A negative time-out means no timer. Larger values are capped at one day (86,400,000 ms),
        // so the int conversion cannot overflow.
        m_timer.start(static_cast<int>(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    }
}

void CurlApiTransport::socketAction(qintptr socket, int events)
{
    int running = 0;
    curl_multi_socket_action(m_multi, static_cast<curl_socket_t>(socket), events, &running);
    readCompleted();
}

void CurlApiTransport::readCompleted()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const auto found = std::find_if(m_transfers.begin(), m_transfers.end(),
                                        [&](const ApiTransfer* t) { return t->easy == message->easy_handle; });
        if (found == m_transfers.end()) {
            continue;
        }
        ApiTransfer* transfer = *found;
        m_transfers.erase(found);
        ApiAnswer answer;
        const CURLcode result = message->data.result;
        // Any completed transfer yields a status and a body, whatever the HTTP status; the
        // receiver judges it.
        if (result == CURLE_OK && !transfer->tooLarge) {
            long status = 0;
            curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
            answer.status = int(status);
            answer.body = std::move(transfer->body);
        } else {
            answer.failure = transfer->tooLarge ? LoadFailure::Other : failureOf(result);
        }
        Done done = std::move(transfer->done);
        release(m_multi, transfer);
        // libcurl has returned by now, so the receiver may start its next request at once; only inside get() does
        // the answer wait for the event loop.
        if (m_starting) {
            answerLater(std::move(done), std::move(answer));
        } else {
            const quint64 generation = m_generation;
            // done may call cancelAll(), which releases every transfer; the changed generation
            // then stops the loop before it reads further messages.
            done(answer);
            if (generation != m_generation) {
                return;
            }
        }
    }
}
