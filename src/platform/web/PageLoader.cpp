#include "platform/web/PageLoader.h"

#include "platform/LoadFailure.h"
#include "platform/html/HtmlTextDecoder.h"
#include "platform/web/CurlTransferSetup.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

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
};

namespace {

constexpr int kMaxFrames = 16;
constexpr int kIdlePollMs = 1000;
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

PageLoader::PageLoader(const PageLoadLimits& limits, Delivery deliver) : m_limits(limits), m_deliver(std::move(deliver))
{
    CurlTransferSetup::initLibrary();
    // The multi handle carries the wake-up pipe that a later navigation interrupts the wait with; without either
    // there is no worker, and every load completes at once as an error document.
    m_multi = curl_multi_init();
    m_share = curl_share_init();
    if (m_multi == nullptr || m_share == nullptr) {
        return;
    }
    // One thread uses the share, so it needs no locks.
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    m_thread = std::thread([this] { run(); });
}

PageLoader::~PageLoader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    if (m_thread.joinable()) {
        curl_multi_wakeup(m_multi);
        m_thread.join();
    }
    abandonAll();
    curl_multi_cleanup(m_multi);
    curl_share_cleanup(m_share);
}

void PageLoader::load(quint64 navigationId, const PageRequest& request)
{
    bool failed = !m_thread.joinable();
    if (!failed) {
        std::lock_guard lock(m_mutex);
        failed = m_failed;
        if (!failed) {
            // A load still waiting to start is abandoned before it begins.
            std::erase_if(m_commands, [](const Command& command) { return !command.clearCookies; });
            m_commands.push_back(Command{false, navigationId, request});
        }
    }
    if (failed) {
        m_deliver(navigationId, {errorDocument(QStringLiteral("no-transfers"))});
        return;
    }
    curl_multi_wakeup(m_multi);
}

void PageLoader::clearCookies()
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(Command{true, 0, {}});
    }
    curl_multi_wakeup(m_multi);
}

void PageLoader::run()
{
    for (;;) {
        std::vector<Command> commands;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) {
                return;
            }
            commands.swap(m_commands);
        }
        for (const Command& command : commands) {
            if (command.clearCookies) {
                forgetCookies();
            } else {
                abandonAll();
                m_navigationId = command.navigationId;
                start(command.request, -1);
            }
        }

        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            return giveUp();
        }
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
        // A poll that fails returns at once: going round again would spin.
        if (curl_multi_poll(m_multi, nullptr, 0, kIdlePollMs, nullptr) != CURLM_OK) {
            return giveUp();
        }
    }
}

void PageLoader::giveUp()
{
    std::vector<Command> commands;
    {
        std::lock_guard lock(m_mutex);
        m_failed = true;
        commands.swap(m_commands);
    }
    const bool loading = !m_transfers.empty();
    abandonAll();
    if (loading) {
        m_deliver(m_navigationId, {errorDocument(QStringLiteral("no-transfers"))});
    }
    for (const Command& command : commands) {
        if (!command.clearCookies) {
            m_deliver(command.navigationId, {errorDocument(QStringLiteral("no-transfers"))});
        }
    }
}

void PageLoader::start(const PageRequest& request, int frameSlot)
{
    auto* transfer = new PageTransfer;
    transfer->frameSlot = frameSlot;
    transfer->maxBodyBytes = m_limits.maxBodyBytes;
    transfer->referrer = request.referrer.toUtf8();
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    if (easy == nullptr) {
        failToStart(transfer);
        return;
    }

    curl_easy_setopt(easy, CURLOPT_URL, request.url.toUtf8().constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_AUTOREFERER, 1L);
    transfer->setup.apply(easy, {std::chrono::milliseconds(m_limits.connectTimeoutMs),
                                 std::chrono::milliseconds(m_limits.pageTimeoutMs)});
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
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
    if (curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        failToStart(transfer);
        return;
    }
    m_transfers.push_back(transfer);
}

// A transfer that could not even start completes as an error document. A frame's is only recorded: the page that
// starts its frames delivers once they are all in.
void PageLoader::failToStart(PageTransfer* transfer)
{
    const int slot = transfer->frameSlot;
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    delete transfer;
    if (slot >= 0) {
        m_frames[slot] = errorDocument(QStringLiteral("no-transfers"));
        --m_framesPending;
        return;
    }
    m_page = errorDocument(QStringLiteral("no-transfers"));
    deliverIfDone();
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

void PageLoader::forgetCookies()
{
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_SHARE, m_share);
    curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(easy);
}

FetchedDocument PageLoader::readDocument(PageTransfer* transfer, int result) const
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
    const QByteArray type(contentType);
    if (!isPage(type, transfer->body)) {
        return errorDocument(QStringLiteral("not-a-page"));
    }
    FetchedDocument document;
    document.url = QString::fromUtf8(effectiveUrl);
    document.httpStatus = static_cast<int>(status);
    const QString text = HtmlTextDecoder::decode(transfer->body, type, &document.charset);
    document.html = ParsedHtml::parse(text);
    if (!document.html) {
        return errorDocument(QStringLiteral("too-deep"));
    }
    return document;
}

void PageLoader::finish(PageTransfer* transfer, int result)
{
    FetchedDocument document = readDocument(transfer, result);
    const int slot = transfer->frameSlot;
    release(m_multi, transfer);
    if (slot < 0) {
        m_page = std::move(document);
        startFrames();
    } else {
        m_frames[slot] = std::move(document);
        --m_framesPending;
    }
    deliverIfDone();
}

void PageLoader::startFrames()
{
    if (!m_page.html) {
        return;
    }
    const ParsedHtml& page = *m_page.html;
    const QUrl base(m_page.url);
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
