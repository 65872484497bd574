#pragma once

#include <QList>
#include <QWebEnginePage>

#include <memory>
#include <utility>

class CertificateTrust;

// The page of the account viewer's browser. Besides the page's own completion, each frame's completion is reported
// by a script that runs in an isolated world of every frame and says so on the console under a random mark, which
// the page's own scripts can neither see nor guess. The same script fills in a frame's sign-in form when asked.
class BrowserPage final : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserPage)

public:
    BrowserPage(QWebEngineProfile* profile, const CertificateTrust& trust, QObject* parent);
    ~BrowserPage() override;

    // Sets the named text and password inputs (names compared case-sensitively) to the values given, then submits
    // the first form named `formName` (nothing is submitted when it is empty), in the page or in the frame that is
    // at `address` (scheme, host, port and path) by then, so that a document that moved on meanwhile never receives
    // the values. A frame is reached only under the address's own origin.
    void fillAndSubmit(const QUrl& address, const QList<std::pair<QString, QString>>& inputs, const QString& formName);

signals:
    // A document completed: its address and its title (empty when it has none). Raised for the page and for each
    // of its frames, in the order they complete (the frames before the page that holds them).
    void documentCompleted(const QUrl& url, const QString& title);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;

private:
    void installFrameScript();
    void onLoadFinished();
    void onCertificateError(const QWebEngineCertificateError& error);

    const CertificateTrust& m_trust;
    // Marks the frames' reports on the console, and the fill requests sent to frames.
    QString m_reportMark;
    QString m_fillMark;
    // False once this page is going: the engine still answers pending scripts while its own part is destroyed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
