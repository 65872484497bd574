/*
 * Reports each completed document of a browser page and accepts a certificate the engine rejects
 * when the program's trust allows it. The page's completion comes from loadFinished; each frame's
 * comes from an injected script that logs a marked JSON pair, which javaScriptConsoleMessage()
 * picks out for the same handler.
 */
#include "BrowserPage.h"

#include "CertificateTrust.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Also names the script's source on the console, as "userscript:" followed by it, which separates
// its messages from the page's own.
const QString kFrameReportName = QStringLiteral("tallivox-frame-report");

// Two 64-bit random numbers in base 36 after a fixed prefix, drawn anew for each page.
QString randomMark()
{
    return QStringLiteral("tallivox-%1%2:")
        .arg(QRandomGenerator::system()->generate64(), 0, 36)
        .arg(QRandomGenerator::system()->generate64(), 0, 36);
}

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile* profile, const CertificateTrust& trust, QObject* parent)
    : QWebEnginePage(profile, parent), m_trust(trust), m_mark(randomMark())
{
    installFrameReport();
    connect(this, &QWebEnginePage::loadFinished, this, &BrowserPage::onLoadFinished);
    connect(this, &QWebEnginePage::certificateError, this, &BrowserPage::onCertificateError);
}

void BrowserPage::installFrameReport()
{
    QWebEngineScript script;
    script.setName(kFrameReportName);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    // The page itself is reported by its load's end, which also covers pages no script runs in (error pages).
    script.setSourceCode(QStringLiteral("if (window.top !== window) {"
                                        "  window.addEventListener('load', function () {"
                                        "    console.log(%1 + JSON.stringify([location.href, document.title]));"
                                        "  });"
                                        "}")
                             .arg(QStringLiteral("'%1'").arg(m_mark)));
    scripts().insert(script);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                           const QString& sourceId)
{
    if (sourceId != QStringLiteral("userscript:") + kFrameReportName || !message.startsWith(m_mark) ||
        !m_documentCompleted) {
        return;
    }
    // The text after the mark should be a JSON array of address and title; anything else parses to
    // an empty or shorter array and is dropped.
    const QJsonArray frame = QJsonDocument::fromJson(message.mid(m_mark.size()).toUtf8()).array();
    if (frame.size() == 2) {
        m_documentCompleted(QUrl(frame.at(0).toString()), frame.at(1).toString());
    }
}

void BrowserPage::onLoadFinished()
{
    if (m_documentCompleted) {
        // Raised at every load's end, a failed one included, with the address and title the page
        // has then.
        m_documentCompleted(url(), title());
    }
}

void BrowserPage::onCertificateError(const QWebEngineCertificateError& error)
{
    // Left unanswered, the error is refused and the engine shows its own error page.
    QWebEngineCertificateError answer = error;
    // The error arrives by const reference and acceptCertificate() is not const, so a copy is
    // answered; only an overridable unknown-issuer error reaches the trust.
    if (answer.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && answer.isOverridable() &&
        m_trust.acceptsUnknownIssuer(answer.url().host(), answer.certificateChain())) {
        answer.acceptCertificate();
    }
}
