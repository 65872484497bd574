#pragma once

#include "platform/html/FetchedDocument.h"
#include "platform/html/PageRequest.h"
#include "platform/web/PageLoadLimits.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <future>
#include <unordered_map>
#include <vector>

struct PageTransfer;
struct RawPage;
// libcurl's handle types, named without its header.
typedef void CURLM;
typedef void CURLSH;

// The network side of a document browser: loads a page and its frames with libcurl's multi interface, driven by
// this object's event loop (socket notifiers and a timer), parses them and hands the documents over, frames first,
// then the page. Nothing crosses threads for an ordinary page, so a navigation costs no thread hand-offs; only a
// page too large to parse within a frame or two is parsed on a thread of its own. A new load abandons the one under
// way at once. Cookies live here, in jars of the loader's own, one for each session the owner keeps apart. Used from
// the thread it was made on.
class PageLoader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageLoader)

public:
    // Called on the loader's thread with every document of a finished load; a load that cannot even start calls it
    // from inside load(), so the receiver runs its handlers from its event queue.
    using Delivery = std::function<void(quint64 navigationId, const QList<FetchedDocument>& documents)>;

    // Bodies above this are parsed on a thread of their own (gumbo reads about 20 MB/s here: 128 KB is ~6 ms).
    static constexpr qint64 kInlineParseBytes = 128 * 1024;

    PageLoader(const PageLoadLimits& limits, Delivery deliver, QObject* parent = nullptr);
    ~PageLoader() override;

    void load(quint64 navigationId, const PageRequest& request);
    // The jar of the loads from now on; a load under way keeps the one it started with.
    void useCookieJar(quint64 jar);
    void dropCookieJar(quint64 jar);

private:
    friend struct PageLoaderCallbacks;
    struct SocketWatch;
    // What libcurl asks for one socket (CURL_POLL_*), and when it wants to be called back without socket activity.
    void watchSocket(qintptr socket, int what, SocketWatch* watch);
    void armTimer(long timeoutMs);
    void socketAction(qintptr socket, int events);
    // Lets libcurl go on with whatever it was waiting to write, while that goes without waiting.
    void writeWhatIsReady();
    void readCompleted();
    // The multi handle failed: the load under way and every later one complete as error documents.
    void giveUp();

    void start(const PageRequest& request, int frameSlot);
    // One step of a load: the request itself, or a redirect it led to, within the whole load's deadline.
    void startStep(const PageRequest& request, int frameSlot, int redirects,
                   std::chrono::steady_clock::time_point deadline);
    void failToStart(PageTransfer* transfer);
    void abandonAll();
    void finish(PageTransfer* transfer, int result);
    void place(FetchedDocument document, int frameSlot);
    void startFrames();
    void deliverIfDone();
    void reapParsers();
    // The jar's libcurl share, made when first asked for; null when libcurl cannot make one.
    CURLSH* jarShare(quint64 jar);
    void cleanUpRetiredJars();

    const PageLoadLimits m_limits;
    const Delivery m_deliver;

    CURLM* m_multi = nullptr;
    // One share a jar: its cookies, with the DNS and TLS session caches.
    std::unordered_map<quint64, CURLSH*> m_jars;
    quint64 m_jar = 0;
    // The jar of the load under way: every step and frame of a load uses the one it started with.
    CURLSH* m_loadShare = nullptr;
    // Dropped jars that a load under way still used; freed once nothing does.
    std::vector<CURLSH*> m_retiredJars;
    QTimer m_timer;
    // The sockets libcurl waits to write on.
    std::vector<qintptr> m_writeWaits;
    std::vector<PageTransfer*> m_transfers;
    quint64 m_navigationId = 0;
    FetchedDocument m_page;
    QList<FetchedDocument> m_frames;
    int m_framesPending = 0;
    bool m_failed = false;
    // Parses of large pages under way; each reports back through this object's event queue.
    std::vector<std::future<void>> m_parsers;
};
