#pragma once

#include "platform/Browser.h"

#include <functional>

// Every document a browser completes, as the handler saw it, plus an optional handler that acts on it.
class CompletionRecorder : public QObject {
    Q_OBJECT

public:
    struct Completion {
        quint64 navigationId = 0;
        QString url;
        int httpStatus = 0;
        bool topLevel = false;
        QString markup;
        QString text;
        QString title;
    };

    explicit CompletionRecorder(Browser& browser);

    // Waits up to `timeoutMs` until at least `count` documents have completed.
    bool waitForCount(int count, int timeoutMs = 10000);
    // Waits for the first completion whose address contains `part`; its index, or -1.
    int waitForUrl(const QString& part, int timeoutMs = 10000);

    // A barrier instead of a pause: sends the browser to `sentinelUrl` and waits for that page. True when it is the
    // next document to complete, so that nothing else completed in between; the sentinel's completion is not kept.
    // A page that the service answers only after a delay makes the barrier later in time.
    bool nothingElseBefore(const QString& sentinelUrl, int timeoutMs = 10000);

    static const QString kSentinelUrl;

    QList<Completion> completions;
    std::function<void(HtmlDocument&)> handler;

private:
    Browser& m_browser;
};
