/*
 * Records every document a browser completes and lets a test wait on those records. The
 * constructor connects to the browser's completion signal; each completion appends its navigation
 * id, URL, body markup, body text and title, then calls the optional handler on the live document.
 * waitForCount and waitForUrl spin the event loop until the list reaches a size or contains a URL.
 */
#include "CompletionRecorder.h"

#include <QTest>

CompletionRecorder::CompletionRecorder(Browser& browser)
{
    // A direct connection runs the recording and the handler inside the browser's emit, while the
    // document pointer is still valid.
    connect(
        &browser, &Browser::DocumentComplete, this,
        [this](HtmlDocument* document) {
            // Missing markup, text or title are recorded as empty strings.
            completions.append(
                Completion{document->navigationId(), document->url(), document->bodyMarkup().value_or(QString()),
                           document->bodyText().value_or(QString()), document->title().value_or(QString())});
            if (handler) {
                handler(*document);
            }
        },
        Qt::DirectConnection);
}

bool CompletionRecorder::waitForCount(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return completions.size() >= count; }, timeoutMs);
}

int CompletionRecorder::waitForUrl(const QString& part, int timeoutMs)
{
    int found = -1;
    const bool seen = QTest::qWaitFor(
        [&] {
            // The scan always starts at the first record, so the earliest matching completion is
            // returned.
            for (int i = 0; i < completions.size(); ++i) {
                if (completions[i].url.contains(part)) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    // On timeout the result is -1, even if a match was found earlier.
    return seen ? found : -1;
}
