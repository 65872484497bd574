/*
 * Records each document a browser completes, copied into plain values, and provides waits that run
 * the event loop until a given count, a matching address or a sentinel page arrives. Recording and
 * the optional handler run inside the browser's signal. nothingElseBefore switches the handler off
 * while its sentinel page loads and then removes the sentinel's entry.
 */
#include "CompletionRecorder.h"

#include <QTest>

#include <utility>

// A page of the local service that no test otherwise loads; it completes as an ordinary "Not Found" document.
const QString CompletionRecorder::kSentinelUrl = QStringLiteral("https://www.clickbank.com/sentinel.htm");

CompletionRecorder::CompletionRecorder(Browser& browser) : m_browser(browser)
{
    // A direct connection makes the copy and the handler run inside the emit, while the document
    // pointer is still valid.
    connect(
        &browser, &Browser::DocumentComplete, this,
        [this](HtmlDocument* document) {
            // Missing markup, text or title are stored as empty strings, so a stored entry cannot
            // tell an absent value from an empty one.
            completions.append(Completion{document->navigationId(), document->url(), document->httpStatus(),
                                          document->isTopLevel(), document->bodyMarkup().value_or(QString()),
                                          document->bodyText().value_or(QString()),
                                          document->title().value_or(QString())});
            if (handler) {
                handler(*document);
            }
        },
        Qt::DirectConnection);
}

bool CompletionRecorder::waitForCount(int count, int timeoutMs)
{
    // qWaitFor processes events while it polls, so completions delivered through the event loop
    // are counted; it returns false on timeout.
    return QTest::qWaitFor([&] { return completions.size() >= count; }, timeoutMs);
}

int CompletionRecorder::waitForUrl(const QString& part, int timeoutMs)
{
    int found = -1;
    const bool seen = QTest::qWaitFor(
        [&] {
            // The scan starts from the beginning each time, so the earliest match wins even if it
            // arrived before this call.
            for (int i = 0; i < completions.size(); ++i) {
                if (completions[i].url.contains(part)) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return seen ? found : -1;
}

bool CompletionRecorder::nothingElseBefore(const QString& sentinelUrl, int timeoutMs)
{
    const qsizetype before = completions.size();
    // The handler is set aside so it does not act on the sentinel page, and it is restored
    // afterwards.
    const std::function<void(HtmlDocument&)> kept = std::exchange(handler, nullptr);
    const quint64 sentinel = m_browser.Navigate(sentinelUrl);
    const bool arrived = QTest::qWaitFor(
        [&] {
            for (qsizetype i = before; i < completions.size(); ++i) {
                if (completions[i].navigationId == sentinel) {
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    handler = kept;
    // The sentinel must be the first entry recorded after `before`; an earlier entry means another
    // document completed first, and on failure every entry is left in place.
    if (!arrived || completions.size() <= before || completions[before].navigationId != sentinel) {
        return false;
    }
    // Only the sentinel's entry is removed, so the indices of earlier entries stay valid.
    completions.remove(before);
    return true;
}
