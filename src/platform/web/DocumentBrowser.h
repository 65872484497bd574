#pragma once

#include "platform/Browser.h"
#include "platform/web/PageLoadLimits.h"

#include <memory>

class PageLoader;
struct FetchedDocument;
struct PageRequest;

// The hidden browser of the monitor and the update check: pages loaded with libcurl from this object's event loop,
// parsed without scripts, and handed to the handlers on this object's thread. Cheap enough to keep one per task.
class DocumentBrowser final : public Browser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentBrowser)

public:
    explicit DocumentBrowser(QObject* parent = nullptr);
    // Tests shorten the time-outs and the body cap.
    explicit DocumentBrowser(const PageLoadLimits& limits, QObject* parent = nullptr);
    ~DocumentBrowser() override;

    quint64 Navigate(const QString& url) override;
    // This browser never raises a box of its own: there is nothing to silence.
    void setSilent(bool) override {}
    void useCookieJar(quint64 jar) override;
    void dropCookieJar(quint64 jar) override;

private:
    quint64 load(const PageRequest& request);
    void deliver(quint64 navigationId, const QList<FetchedDocument>& documents);

    quint64 m_lastNavigation = 0;
    std::unique_ptr<PageLoader> m_loader;
};
