#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the desktop's place as the handler of web, mail and file addresses while it lives, and records every
// address the program hands over, instead of opening a browser.
class OpenedUrls final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenedUrls)

public:
    // Every scheme a test may see; anything else reaches no handler under the offscreen platform either.
    static inline const QStringList kSchemes = {"http", "https", "mailto", "file", "ftp", "javascript", "data"};

    OpenedUrls();
    ~OpenedUrls() override;

    const QList<QUrl>& urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

public slots:
    void open(const QUrl& url) { m_urls.append(url); }

private:
    QList<QUrl> m_urls;
};
