#pragma once

#include "BrowserView.h"

#include <QWebEnginePage>

class CertificateTrust;

// The page of a browser view. Besides the page's own completion, each frame's completion is reported by a script
// that runs in an isolated world of every frame and says so on the console under a random mark, which the page's
// own scripts can neither see nor guess.
class BrowserPage final : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserPage)

public:
    BrowserPage(QWebEngineProfile* profile, const CertificateTrust& trust, QObject* parent);

    void setDocumentCompletedHandler(BrowserView::DocumentCompleted handler)
    {
        m_documentCompleted = std::move(handler);
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;

private:
    void installFrameReport();
    void onLoadFinished();
    void onCertificateError(const QWebEngineCertificateError& error);

    const CertificateTrust& m_trust;
    QString m_mark;
    BrowserView::DocumentCompleted m_documentCompleted;
};
