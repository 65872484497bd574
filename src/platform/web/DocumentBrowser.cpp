#include "platform/web/DocumentBrowser.h"

#include "platform/html/LoadedDocument.h"
#include "platform/web/FreedMemory.h"
#include "platform/web/PageLoader.h"

#include <QTimer>

#include <algorithm>

DocumentBrowser::DocumentBrowser(QObject* parent) : DocumentBrowser(PageLoadLimits(), parent) {}

DocumentBrowser::DocumentBrowser(const PageLoadLimits& limits, QObject* parent) : Browser(parent)
{
    m_loader =
        std::make_unique<PageLoader>(limits, [this](quint64 navigationId, const QList<FetchedDocument>& documents) {
            // Queued, so that handlers never run inside the loader's own call stack; a browser destroyed meanwhile
            // drops the call with it.
            QMetaObject::invokeMethod(
                this, [this, navigationId, documents] { deliver(navigationId, documents); }, Qt::QueuedConnection);
        });
}

DocumentBrowser::~DocumentBrowser()
{
    // The loader's large-page parses must end before the object their deliveries are queued to goes.
    m_loader.reset();
}

quint64 DocumentBrowser::Navigate(const QString& url)
{
    PageRequest request;
    request.url = url;
    return load(request);
}

quint64 DocumentBrowser::load(const PageRequest& request)
{
    const quint64 navigationId = ++m_lastNavigation;
    m_loader->load(navigationId, request);
    return navigationId;
}

void DocumentBrowser::useCookieJar(quint64 jar)
{
    m_loader->useCookieJar(jar);
}

void DocumentBrowser::dropCookieJar(quint64 jar)
{
    m_loader->dropCookieJar(jar);
}

void DocumentBrowser::deliver(quint64 navigationId, const QList<FetchedDocument>& documents)
{
    // Once the handlers and this delivery have let go of a large page, the memory its copies held goes back to the
    // system; its tree, freed on a worker thread, hands its own back there.
    if (std::any_of(documents.cbegin(), documents.cend(), [](const FetchedDocument& d) { return d.parsedAside; })) {
        QTimer::singleShot(0, this, [] { ReturnFreedMemory(); });
    }
    for (const FetchedDocument& fetched : documents) {
        // A handler may navigate while the frames are delivered: the rest of this page is then abandoned too.
        if (navigationId != m_lastNavigation) {
            return;
        }
        LoadedDocument document(navigationId, fetched, [this](const PageRequest& request) { load(request); });
        emit DocumentComplete(&document);
    }
}
