#pragma once

#include "BrowserView.h"
#include "CertificateTrust.h"

#include <QWebEngineView>

class BrowserPage;
class QWebEngineProfile;

// A browser for a person on Qt WebEngine, with an off-the-record profile of its own: it writes nothing of its
// session to disk, and every view starts signed out of everything.
class WebEngineBrowserView final : public QWebEngineView, public BrowserView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebEngineBrowserView)

public:
    WebEngineBrowserView(const WebViewTrust& trust, QWidget* parent);
    ~WebEngineBrowserView() override;

    QWidget* widget() override { return this; }
    void navigate(const QUrl& url) override;
    void fillAndSubmit(const QUrl& address, const QList<std::pair<QString, QString>>& inputs,
                       const QString& formName) override;
    void setDocumentCompletedHandler(DocumentCompleted handler) override;

private:
    CertificateTrust m_trust;
    QWebEngineProfile* m_profile = nullptr;
    BrowserPage* m_page = nullptr;
};
