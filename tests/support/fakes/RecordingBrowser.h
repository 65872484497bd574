#pragma once

#include "platform/Browser.h"

#include <QStringList>

// The hidden browser as the cycle sees it, without a network: it records what the cycle asks for, and the test
// hands it the documents that "complete".
class RecordingBrowser final : public Browser {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordingBrowser)

public:
    using Browser::Browser;

    quint64 Navigate(const QString& url) override;
    void setSilent(bool) override {}
    void useCookieJar(quint64 jar) override { m_calls << QStringLiteral("jar %1").arg(jar); }
    void dropCookieJar(quint64 jar) override { m_calls << QStringLiteral("drop %1").arg(jar); }

    // Every call in order: "jar <n>", "drop <n>" or "navigate <url>".
    const QStringList& calls() const { return m_calls; }
    QStringList navigations() const;
    quint64 lastNavigationId() const { return m_lastNavigationId; }

    // Delivers a completed document to the handlers, as the engine would.
    void complete(HtmlDocument& document) { emit DocumentComplete(&document); }

private:
    QStringList m_calls;
    quint64 m_lastNavigationId = 0;
};
