#pragma once

#include "viewer/CertificateTrust.h"

#include <QWebEngineView>

class BrowserPage;
class QWebEngineProfile;

// The account viewer's browser (`wbAccount`) on Qt WebEngine, with an off-the-record profile of its own: it writes
// nothing of its session to disk, and every view starts signed out of everything.
class WebEngineBrowserView final : public QWebEngineView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebEngineBrowserView)

public:
    WebEngineBrowserView(CertificateTrust trust, QWidget* parent);
    ~WebEngineBrowserView() override;

    // Starts loading; a later call abandons a load still under way.
    void navigate(const QUrl& url);
    // See BrowserPage::fillAndSubmit.
    void fillAndSubmit(const QUrl& address, const QList<std::pair<QString, QString>>& inputs, const QString& formName);

signals:
    // See BrowserPage::documentCompleted.
    void documentCompleted(const QUrl& url, const QString& title);

private:
    CertificateTrust m_trust;
    QWebEngineProfile* m_profile = nullptr;
    BrowserPage* m_page = nullptr;
};
