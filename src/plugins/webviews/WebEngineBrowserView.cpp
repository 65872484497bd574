#include "WebEngineBrowserView.h"

#include "BrowserPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineProfile>
#include <QWebEngineScript>

namespace {

// Runs in an isolated world, where the page's own scripts cannot change what `location`, the inputs or the forms
// mean. The address is compared as the window compared it: scheme, host, port and path.
const char kFillAndSubmit[] = R"JS(
(function (request) {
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
})(%1)
)JS";

// The address as the script above builds it from `location`.
QString addressText(const QUrl& address)
{
    return address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

} // namespace

WebEngineBrowserView::WebEngineBrowserView(const WebViewTrust& trust, QWidget* parent)
    : QWebEngineView(parent), m_trust(trust), m_profile(new QWebEngineProfile(this))
{
    m_page = new BrowserPage(m_profile, m_trust, this);
    setPage(m_page);
}

WebEngineBrowserView::~WebEngineBrowserView()
{
    // A profile must outlive its pages.
    delete m_page;
    delete m_profile;
}

void WebEngineBrowserView::navigate(const QUrl& url)
{
    m_page->load(url);
}

void WebEngineBrowserView::fillAndSubmit(const QUrl& address, const QList<std::pair<QString, QString>>& inputs,
                                         const QString& formName)
{
    QJsonArray pairs;
    for (const auto& [name, value] : inputs) {
        pairs.append(QJsonArray{name, value});
    }
    const QJsonObject request{{QStringLiteral("address"), addressText(address)},
                              {QStringLiteral("inputs"), pairs},
                              {QStringLiteral("form"), formName}};
    // JSON is a JavaScript literal, so the values reach the page as data, whatever they hold.
    const QString source = QString::fromLatin1(kFillAndSubmit)
                               .arg(QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact)));
    m_page->runJavaScript(source, QWebEngineScript::ApplicationWorld);
}

void WebEngineBrowserView::setDocumentCompletedHandler(DocumentCompleted handler)
{
    m_page->setDocumentCompletedHandler(std::move(handler));
}
