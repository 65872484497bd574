#include "viewer/BrowserPage.h"

#include "viewer/CertificateTrust.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const QString kFrameScriptName = QStringLiteral("tallivox-frame-script");

// Fills in and submits the document it runs in when that is at the request's address; false when it is elsewhere.
// Runs in an isolated world, where the page's own scripts cannot change what `location`, the inputs or the forms
// mean. The address is compared as the window compares it: scheme, host, port and path.
const char kFill[] = R"JS(function (request) {
    var here = location.protocol + '//' + location.host + location.pathname;
    if (here !== request.address) {
        return false;
    }
    var inputs = document.getElementsByTagName('input');
    for (var i = 0; i < inputs.length; ++i) {
        var type = (inputs[i].getAttribute('type') || 'text').toLowerCase();
        if (type !== 'text' && type !== 'password') {
            continue;
        }
        for (var j = 0; j < request.inputs.length; ++j) {
            if (inputs[i].getAttribute('name') === request.inputs[j][0]) {
                inputs[i].value = request.inputs[j][1];
            }
        }
    }
    if (request.form === '') {
        return true;
    }
    for (var k = 0; k < document.forms.length; ++k) {
        if (document.forms[k].getAttribute('name') === request.form) {
            HTMLFormElement.prototype.submit.call(document.forms[k]);
            return true;
        }
    }
    return true;
})JS";

// In every frame: reports the frame's completion, and takes a fill request from the top window. The page itself is
// reported by its load's end, which also covers pages no script runs in (error pages).
const char kFrameScript[] = R"JS(if (window.top !== window) {
    window.addEventListener('load', function () {
        console.log(%1 + JSON.stringify([location.href, document.title]));
    });
    window.addEventListener('message', function (event) {
        var data = event.data;
        if (event.source === window.top && data !== null && typeof data === 'object' && data.mark === %2) {
            (%3)(data.request);
        }
    });
})JS";

// In the top window: the page itself when it is at the address, else every frame, each of which fills itself in
// when it is there. The target origin keeps the message from any frame of another origin.
const char kFillPageOrFrames[] = R"JS((function (request, mark) {
    if ((%1)(request)) {
        return;
    }
    var post = function (w) {
        for (var i = 0; i < w.frames.length; ++i) {
            w.frames[i].postMessage({mark: mark, request: request}, request.origin);
            post(w.frames[i]);
        }
    };
    post(window);
})(%2, %3))JS";

QString randomMark()
{
    return QStringLiteral("tallivox-%1%2:")
        .arg(QRandomGenerator::system()->generate64(), 0, 36)
        .arg(QRandomGenerator::system()->generate64(), 0, 36);
}

// A text as a JavaScript literal: JSON, so that whatever it holds reaches the page as data.
QString literal(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The address as the fill script builds it from `location`.
QString addressText(const QUrl& address)
{
    return address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

} // namespace

BrowserPage::BrowserPage(QWebEngineProfile* profile, const CertificateTrust& trust, QObject* parent)
    : QWebEnginePage(profile, parent), m_trust(trust), m_reportMark(randomMark()), m_fillMark(randomMark())
{
    installFrameScript();
    connect(this, &QWebEnginePage::loadFinished, this, &BrowserPage::onLoadFinished);
    connect(this, &QWebEnginePage::certificateError, this, &BrowserPage::onCertificateError);
}

void BrowserPage::installFrameScript()
{
    QWebEngineScript script;
    script.setName(kFrameScriptName);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(
        QString::fromLatin1(kFrameScript).arg(literal(m_reportMark), literal(m_fillMark), QString::fromLatin1(kFill)));
    scripts().insert(script);
}

void BrowserPage::fillAndSubmit(const QUrl& address, const QList<std::pair<QString, QString>>& inputs,
                                const QString& formName)
{
    QJsonArray pairs;
    for (const auto& [name, value] : inputs) {
        pairs.append(QJsonArray{name, value});
    }
    const QJsonObject request{
        {QStringLiteral("address"), addressText(address)},
        {QStringLiteral("origin"),
         address.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
             .toString(QUrl::FullyEncoded)},
        {QStringLiteral("inputs"), pairs},
        {QStringLiteral("form"), formName}};
    runJavaScript(
        QString::fromLatin1(kFillPageOrFrames).arg(QString::fromLatin1(kFill), literal(request), literal(m_fillMark)),
        QWebEngineScript::ApplicationWorld);
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                           const QString& sourceId)
{
    if (sourceId != QStringLiteral("userscript:") + kFrameScriptName || !message.startsWith(m_reportMark)) {
        return;
    }
    const QJsonArray frame = QJsonDocument::fromJson(message.mid(m_reportMark.size()).toUtf8()).array();
    if (frame.size() == 2) {
        emit documentCompleted(QUrl(frame.at(0).toString()), frame.at(1).toString());
    }
}

BrowserPage::~BrowserPage()
{
    *m_alive = false;
}

void BrowserPage::onLoadFinished()
{
    // The engine's own title() is the address for a page without a title; the document's is empty then. A page no
    // script runs in (an error page) has none of its own either.
    const QUrl completed = url();
    runJavaScript(QStringLiteral("document.title"), QWebEngineScript::ApplicationWorld,
                  [this, alive = m_alive, completed](const QVariant& title) {
                      if (!*alive) {
                          return;
                      }
                      emit documentCompleted(completed,
                                             title.userType() == QMetaType::QString ? title.toString() : QString());
                  });
}

void BrowserPage::onCertificateError(const QWebEngineCertificateError& error)
{
    // Left unanswered, the error is refused and the engine shows its own error page.
    QWebEngineCertificateError answer = error;
    if (answer.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && answer.isOverridable() &&
        m_trust.acceptsUnknownIssuer(answer.url().host(), answer.certificateChain())) {
        answer.acceptCertificate();
    }
}
