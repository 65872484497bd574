#include "platform/web/PageLoader.h"

#include "platform/LoadFailure.h"
#include "platform/html/HtmlTextDecoder.h"
#include "platform/html/LegacyHtmlSerializer.h"
#include "platform/web/CurlTransferSetup.h"
#include "platform/web/FreedMemory.h"

#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThreadPool>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <variant>

// One transfer under way: the page or one of its frames.
struct PageTransfer {
    CURL* easy = nullptr;
    CurlTransferSetup setup;
    curl_slist* headers = nullptr;
    QByteArray body;
    qint64 maxBodyBytes = 0;
    bool tooLarge = false;
    int frameSlot = -1; // -1 for the page itself
    QByteArray referrer;
    // Redirects are followed here, not by libcurl, so that each step is checked: the request as made, how many
    // redirects led to it, and when the whole chain must have ended.
    PageRequest request;
    int redirects = 0;
    std::chrono::steady_clock::time_point deadline;
};

namespace {

constexpr int kMaxFrames = 16;
constexpr int kMaxRedirects = 10;

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// The Referer a request may carry: only to the page's own origin (scheme, host and port), and never its query,
// which may hold what a form sent by GET. Nothing for a request to any other origin.
QByteArray refererFor(const QString& from, const QString& to)
{
    const QUrl source(from);
    if (from.isEmpty() || !source.isValid() || !sameOrigin(source, QUrl(to))) {
        return QByteArray();
    }
    return source.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}
const char kUserAgent[] = "Mozilla/5.0 (compatible; Tallivox)";

// The body cap is checked here: a length limit in the headers misses chunked bodies.
size_t appendBody(char* data, size_t size, size_t count, void* context)
{
    auto* transfer = static_cast<PageTransfer*>(context);
    const size_t bytes = size * count;
    if (transfer->body.size() + static_cast<qint64>(bytes) > transfer->maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    if (transfer->body.isEmpty()) {
        // One allocation for a body of known length, rather than a copy at every doubling of a large one.
        curl_off_t length = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > 0 && length <= transfer->maxBodyBytes) {
            transfer->body.reserve(static_cast<qsizetype>(length));
        }
    }
    transfer->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

QString reasonFor(CURLcode result, bool tooLarge)
{
    if (tooLarge) {
        return QStringLiteral("too-large");
    }
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("dns");
    // The desktop's proxy could not be found or would not pass the request on.
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_PROXY:
        return QStringLiteral("proxy");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("refused");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("timeout");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("tls");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("redirects");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("address");
    default:
        return QStringLiteral("network");
    }
}

// Pages are text: a body with NUL bytes, or of a type no browser shows as a page, is a download.
bool isPage(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    const bool textType =
        type.isEmpty() || type.startsWith("text/") || type == "application/xhtml+xml" || type == "application/xml";
    return textType && !body.contains('\0');
}

FetchedDocument errorDocument(const QString& reason)
{
    FetchedDocument document;
    document.url = ErrorAddress(reason);
    return document;
}

} // namespace

// A loaded body with what the server said about it: all that decoding and parsing need, free of libcurl.
struct RawPage {
    QString url;
    int httpStatus = 0;
    QByteArray contentType;
    QByteArray body;
};

namespace {

FetchedDocument buildDocument(const RawPage& raw, bool large)
{
    FetchedDocument document;
    document.url = raw.url;
    document.httpStatus = raw.httpStatus;
    ParsedHtml::Refusal refusal = ParsedHtml::Refusal::None;
    std::unique_ptr<ParsedHtml> tree =
        ParsedHtml::parse(HtmlTextDecoder::decode(raw.body, raw.contentType, &document.charset), &refusal);
    if (!tree) {
        return errorDocument(refusal == ParsedHtml::Refusal::TooManyElements ? QStringLiteral("too-many-elements")
                                                                             : QStringLiteral("too-deep"));
    }
    if (large) {
        // A large tree takes about as long to free as to build: that too happens off the UI thread. What it held
        // goes back to the system then, or the process would keep the size of the largest page it ever read.
        document.html = std::shared_ptr<ParsedHtml>(tree.release(), [](ParsedHtml* parsed) {
            QThreadPool::globalInstance()->start([parsed] {
                delete parsed;
                ReturnFreedMemory();
            });
        });
    } else {
        document.html = std::move(tree);
    }
    return document;
}

} // namespace

// The two callbacks libcurl's multi interface drives the event loop through.
struct PageLoaderCallbacks {
    static int socket(CURL*, curl_socket_t socket, int what, void* loader, void* watch)
    {
        static_cast<PageLoader*>(loader)->watchSocket(socket, what, static_cast<PageLoader::SocketWatch*>(watch));
        return 0;
    }
    static int timer(CURLM*, long timeoutMs, void* loader)
    {
        static_cast<PageLoader*>(loader)->armTimer(timeoutMs);
        return 0;
    }
};

// The notifiers of one socket libcurl uses, made when it first asks and kept until it lets the socket go.
struct PageLoader::SocketWatch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

PageLoader::PageLoader(const PageLoadLimits& limits, Delivery deliver, QObject* parent)
    : QObject(parent), m_limits(limits), m_deliver(std::move(deliver))
{
    CurlTransferSetup::initLibrary();
    LimitRetainedMemory();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { socketAction(CURL_SOCKET_TIMEOUT, 0); });
    // Without the multi handle there are no transfers: every load completes as an error document.
    m_multi = curl_multi_init();
    if (m_multi == nullptr) {
        return;
    }
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &PageLoaderCallbacks::socket);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &PageLoaderCallbacks::timer);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

PageLoader::~PageLoader()
{
    // A parse still running would post its result to this object: wait for it first.
    m_parsers.clear();
    abandonAll();
    if (m_multi != nullptr) {
        curl_multi_cleanup(m_multi);
    }
    cleanUpRetiredJars();
    for (const auto& [jar, share] : m_jars) {
        curl_share_cleanup(share);
    }
}

CURLSH* PageLoader::jarShare(quint64 jar)
{
    if (const auto found = m_jars.find(jar); found != m_jars.end()) {
        return found->second;
    }
    CURLSH* share = curl_share_init();
    if (share == nullptr) {
        return nullptr;
    }
    // One thread uses the share, so it needs no locks.
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    m_jars.emplace(jar, share);
    return share;
}

void PageLoader::useCookieJar(quint64 jar)
{
    m_jar = jar;
}

void PageLoader::dropCookieJar(quint64 jar)
{
    const auto found = m_jars.find(jar);
    if (found == m_jars.end()) {
        return;
    }
    CURLSH* share = found->second;
    m_jars.erase(found);
    // Emptied at once, so that no cookie of it stays in memory; a transfer still using it stores what it receives in a
    // share no later load ever uses.
    if (CURL* easy = curl_easy_init()) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
        curl_easy_cleanup(easy);
    }
    if (share == m_loadShare && !m_transfers.empty()) {
        m_retiredJars.push_back(share);
        return;
    }
    if (share == m_loadShare) {
        m_loadShare = nullptr;
    }
    curl_share_cleanup(share);
}

void PageLoader::cleanUpRetiredJars()
{
    for (CURLSH* share : m_retiredJars) {
        if (share == m_loadShare) {
            m_loadShare = nullptr;
        }
        curl_share_cleanup(share);
    }
    m_retiredJars.clear();
}

void PageLoader::load(quint64 navigationId, const PageRequest& request)
{
    abandonAll();
    cleanUpRetiredJars();
    m_navigationId = navigationId;
    m_loadShare = m_multi != nullptr ? jarShare(m_jar) : nullptr;
    start(request, -1);
    // The request leaves now rather than at the event loop's next turn, which at start-up comes only after the
    // window's first paint. Nothing here waits: connecting and writing are non-blocking, and any document this
    // completes is delivered through the event queue.
    if (!m_transfers.empty()) {
        socketAction(CURL_SOCKET_TIMEOUT, 0);
        writeWhatIsReady();
    }
}

void PageLoader::writeWhatIsReady()
{
    // A near server has often taken the connection by now: libcurl checks that itself, without waiting, and then
    // writes the request (or, over TLS, its greeting). Each round moves a socket on by one step of the protocol, so
    // a few rounds are all it takes before libcurl waits to read.
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds && !m_writeWaits.empty() && !m_transfers.empty(); ++round) {
        const std::vector<qintptr> sockets = m_writeWaits;
        for (const qintptr socket : sockets) {
            socketAction(socket, CURL_CSELECT_OUT);
        }
        if (m_writeWaits == sockets) {
            break;
        }
    }
}

void PageLoader::watchSocket(qintptr socket, int what, SocketWatch* watch)
{
    std::erase(m_writeWaits, socket);
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) {
        m_writeWaits.push_back(socket);
    }
    if (what == CURL_POLL_REMOVE) {
        if (watch != nullptr) {
            // The notifier may be the one whose activation is being handled: it goes when that is over.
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
        curl_multi_assign(m_multi, static_cast<curl_socket_t>(socket), watch);
    }
    watch->read->setEnabled((what & CURL_POLL_IN) != 0);
    watch->write->setEnabled((what & CURL_POLL_OUT) != 0);
}

void PageLoader::armTimer(long timeoutMs)
{
    // Called from inside libcurl, which must not be entered again from here: the timer calls it back later.
    if (timeoutMs < 0) {
        m_timer.stop();
    } else {
        m_timer.start(static_cast<int>(std::min<long>(timeoutMs, 24L * 3600 * 1000)));
    }
}

void PageLoader::socketAction(qintptr socket, int events)
{
    int running = 0;
    if (curl_multi_socket_action(m_multi, static_cast<curl_socket_t>(socket), events, &running) != CURLM_OK) {
        giveUp();
        return;
    }
    readCompleted();
}

void PageLoader::giveUp()
{
    m_failed = true;
    const bool loading = !m_transfers.empty();
    abandonAll();
    if (loading) {
        m_deliver(m_navigationId, {errorDocument(QStringLiteral("no-transfers"))});
    }
}

void PageLoader::readCompleted()
{
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const auto found = std::find_if(m_transfers.begin(), m_transfers.end(),
                                        [&](const PageTransfer* t) { return t->easy == message->easy_handle; });
        if (found != m_transfers.end()) {
            PageTransfer* transfer = *found;
            m_transfers.erase(found);
            finish(transfer, message->data.result);
        }
    }
}

void PageLoader::start(const PageRequest& request, int frameSlot)
{
    startStep(request, frameSlot, 0,
              std::chrono::steady_clock::now() + std::chrono::milliseconds(m_limits.pageTimeoutMs));
}

void PageLoader::startStep(const PageRequest& request, int frameSlot, int redirects,
                           std::chrono::steady_clock::time_point deadline)
{
    auto* transfer = new PageTransfer;
    transfer->frameSlot = frameSlot;
    transfer->maxBodyBytes = m_limits.maxBodyBytes;
    transfer->referrer = refererFor(request.referrer, request.url);
    transfer->request = request;
    transfer->redirects = redirects;
    transfer->deadline = deadline;
    CURL* easy = m_multi != nullptr && m_loadShare != nullptr && !m_failed ? curl_easy_init() : nullptr;
    transfer->easy = easy;
    if (easy == nullptr) {
        failToStart(transfer);
        return;
    }

    curl_easy_setopt(easy, CURLOPT_URL, request.url.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed in finish(), one checked step at a time: libcurl would send a POST body again on a
    // 307 or 308 to whatever host or scheme it names, and the Referer along with it.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    transfer->setup.apply(
        easy, {std::chrono::milliseconds(m_limits.connectTimeoutMs), std::max(left, std::chrono::milliseconds(1))});
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SHARE, m_loadShare);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    if (!transfer->referrer.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_REFERER, transfer->referrer.constData());
    }
    if (request.post) {
        transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + request.contentType).constData());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.constData());
    }
    // Adding arms libcurl's timer: the transfer starts at the next socket action, which load() makes at once for
    // the page itself.
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        failToStart(transfer);
        return;
    }
    m_transfers.push_back(transfer);
}

namespace {

void release(CURLM* multi, PageTransfer* transfer)
{
    curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    delete transfer;
}

} // namespace

void PageLoader::abandonAll()
{
    for (PageTransfer* transfer : m_transfers) {
        release(m_multi, transfer);
    }
    m_transfers.clear();
    m_page = FetchedDocument();
    m_frames.clear();
    m_framesPending = 0;
}

// A transfer that could not even start completes as an error document. A frame's is only recorded: the page that
// starts its frames delivers once they are all in.
void PageLoader::failToStart(PageTransfer* transfer)
{
    const int slot = transfer->frameSlot;
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    delete transfer;
    place(errorDocument(QStringLiteral("no-transfers")), slot);
}

namespace {

// What the transfer brought, or the error document it ends as.
std::variant<RawPage, FetchedDocument> readTransfer(PageTransfer* transfer, int result)
{
    const auto code = static_cast<CURLcode>(result);
    if (code != CURLE_OK || transfer->tooLarge) {
        return errorDocument(reasonFor(code, transfer->tooLarge));
    }
    long status = 0;
    char* effectiveUrl = nullptr;
    char* contentType = nullptr;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
    curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_TYPE, &contentType);
    if (status >= 400 && transfer->body.isEmpty()) {
        return errorDocument(QStringLiteral("http-%1").arg(status));
    }
    RawPage raw;
    raw.contentType = QByteArray(contentType);
    if (!isPage(raw.contentType, transfer->body)) {
        return errorDocument(QStringLiteral("not-a-page"));
    }
    raw.url = QString::fromUtf8(effectiveUrl);
    raw.httpStatus = static_cast<int>(status);
    raw.body = std::move(transfer->body);
    return raw;
}

} // namespace

namespace {

// The next step of a redirect: the request to make, an error document when the redirect is refused, or nothing
// when the answer is no redirect.
std::variant<std::monostate, PageRequest, FetchedDocument> redirectOf(PageTransfer* transfer, int result)
{
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(transfer->easy, CURLINFO_REDIRECT_URL, &location);
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (static_cast<CURLcode>(result) != CURLE_OK || transfer->tooLarge || !redirect || location == nullptr) {
        return std::monostate();
    }
    if (transfer->redirects >= kMaxRedirects) {
        return errorDocument(QStringLiteral("redirects"));
    }
    const PageRequest& made = transfer->request;
    PageRequest next;
    next.url = QString::fromUtf8(location);
    // The page that linked or sent the form stays the referrer, as in browsers; startStep() sends it only where it
    // may go.
    next.referrer = made.referrer;
    if (made.post && (status == 307 || status == 308)) {
        // These ask for the same POST again: never to another host or scheme, where the form's fields (a password)
        // would go to someone the form was not meant for, or in clear.
        if (!sameOrigin(QUrl(made.url), QUrl(next.url))) {
            return errorDocument(QStringLiteral("redirect-refused"));
        }
        next.post = true;
        next.body = made.body;
        next.contentType = made.contentType;
    }
    return next;
}

} // namespace

void PageLoader::finish(PageTransfer* transfer, int result)
{
    const std::variant<std::monostate, PageRequest, FetchedDocument> redirect = redirectOf(transfer, result);
    if (!std::holds_alternative<std::monostate>(redirect)) {
        const int slot = transfer->frameSlot;
        const int redirects = transfer->redirects;
        const auto deadline = transfer->deadline;
        release(m_multi, transfer);
        if (const auto* refused = std::get_if<FetchedDocument>(&redirect)) {
            place(*refused, slot);
        } else {
            startStep(std::get<PageRequest>(redirect), slot, redirects + 1, deadline);
        }
        return;
    }
    std::variant<RawPage, FetchedDocument> read = readTransfer(transfer, result);
    const int slot = transfer->frameSlot;
    release(m_multi, transfer);
    if (auto* failed = std::get_if<FetchedDocument>(&read)) {
        place(std::move(*failed), slot);
        return;
    }
    RawPage raw = std::get<RawPage>(std::move(read));
    if (raw.body.size() <= kInlineParseBytes) {
        place(buildDocument(raw, false), slot);
        return;
    }
    const quint64 navigationId = m_navigationId;
    m_parsers.push_back(std::async(std::launch::async, [this, page = std::move(raw), slot, navigationId]() mutable {
        FetchedDocument document;
        {
            // The body goes as soon as it is parsed, not with the parse's state.
            const RawPage raw = std::move(page);
            document = buildDocument(raw, true);
        }
        document.parsedAside = true;
        // Every reader asks for the body markup first: for a large page it is written here, off the UI thread.
        if (document.html) {
            document.bodyMarkup = LegacyHtmlSerializer::innerHtml(document.html->body());
            document.bodyMarkupMade = true;
        } else {
            // A refused page leaves nothing behind: what its decoding took goes back now.
            ReturnFreedMemory();
        }
        // Handed over whole: nothing of the page may stay with this thread, to be freed after the memory it held
        // has been handed back.
        QMetaObject::invokeMethod(
            this,
            [this, document = std::move(document), slot, navigationId]() mutable {
                reapParsers();
                // A load abandoned meanwhile has a later navigation in its place.
                if (navigationId == m_navigationId) {
                    place(std::move(document), slot);
                }
            },
            Qt::QueuedConnection);
    }));
}

void PageLoader::place(FetchedDocument document, int frameSlot)
{
    if (frameSlot < 0) {
        m_page = std::move(document);
        startFrames();
    } else {
        m_frames[frameSlot] = std::move(document);
        --m_framesPending;
    }
    deliverIfDone();
}

void PageLoader::reapParsers()
{
    std::erase_if(m_parsers, [](const std::future<void>& parser) {
        return parser.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

void PageLoader::startFrames()
{
    if (!m_page.html) {
        return;
    }
    const ParsedHtml& page = *m_page.html;
    const QUrl base(m_page.url);
    // Held up while the frames start, so that one failing at once cannot deliver the page before the rest start.
    ++m_framesPending;
    const auto framesStarted = qScopeGuard([this] { --m_framesPending; });
    for (int i = 0; i < page.elementCount() && m_frames.size() < kMaxFrames; ++i) {
        const QString tag = page.tagName(i);
        if ((tag != QLatin1String("frame") && tag != QLatin1String("iframe")) || !page.hasAttribute(i, "src")) {
            continue;
        }
        const QUrl source = base.resolved(QUrl(page.attribute(i, "src").trimmed()));
        if (source.scheme() != QLatin1String("http") && source.scheme() != QLatin1String("https")) {
            continue;
        }
        PageRequest request;
        request.url = source.toString(QUrl::FullyEncoded | QUrl::RemoveFragment);
        request.referrer = m_page.url;
        m_frames.append(FetchedDocument());
        ++m_framesPending;
        start(request, static_cast<int>(m_frames.size() - 1));
    }
}

void PageLoader::deliverIfDone()
{
    if (m_framesPending > 0 || m_page.url.isEmpty()) {
        return;
    }
    QList<FetchedDocument> documents = m_frames;
    m_page.topLevel = true;
    documents.append(m_page);
    m_frames.clear();
    m_page = FetchedDocument();
    m_deliver(m_navigationId, documents);
}
