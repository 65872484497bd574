#pragma once

#include "platform/html/FetchedDocument.h"
#include "platform/html/PageRequest.h"
#include "platform/web/PageLoadLimits.h"

#include <QList>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct PageTransfer;
// libcurl's handle types, named without its header.
typedef void CURLM;
typedef void CURLSH;

// The network side of a document browser: one worker thread that loads a page and its frames with libcurl,
// parses them and hands the documents over, frames first, then the page. A new load abandons the one under way
// at once. Cookies live here, in the loader's own jar.
class PageLoader {
public:
    // Called on the worker thread with every document of a finished load.
    using Delivery = std::function<void(quint64 navigationId, const QList<FetchedDocument>& documents)>;

    PageLoader(const PageLoadLimits& limits, Delivery deliver);
    ~PageLoader();
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;

    void load(quint64 navigationId, const PageRequest& request);
    void clearCookies();

private:
    struct Command {
        bool clearCookies = false;
        quint64 navigationId = 0;
        PageRequest request;
    };
    void run();
    // The multi handle failed: the load under way and every later one complete as error documents.
    void giveUp();
    void start(const PageRequest& request, int frameSlot);
    void failToStart(PageTransfer* transfer);
    void abandonAll();
    void finish(PageTransfer* transfer, int result);
    FetchedDocument readDocument(PageTransfer* transfer, int result) const;
    void startFrames();
    void deliverIfDone();
    void forgetCookies();

    const PageLoadLimits m_limits;
    const Delivery m_deliver;

    std::mutex m_mutex;
    std::vector<Command> m_commands;
    bool m_stop = false;
    bool m_failed = false;

    // Worker-thread state from here on.
    CURLM* m_multi = nullptr;
    CURLSH* m_share = nullptr;
    std::vector<PageTransfer*> m_transfers;
    quint64 m_navigationId = 0;
    FetchedDocument m_page;
    QList<FetchedDocument> m_frames;
    int m_framesPending = 0;
    std::thread m_thread;
};
