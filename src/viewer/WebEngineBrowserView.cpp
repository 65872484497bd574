/*
 * Holds one BrowserPage on a profile the view creates and owns: the constructor relays the page's
 * documentCompleted as the view's, navigate and fillAndSubmit forward to the page, and the
 * destructor frees page then profile.
 */
#include "viewer/WebEngineBrowserView.h"

#include "viewer/BrowserPage.h"

#include <QWebEngineProfile>

WebEngineBrowserView::WebEngineBrowserView(CertificateTrust trust, QWidget* parent)
    : QWebEngineView(parent), m_trust(std::move(trust)), m_profile(new QWebEngineProfile(this))
{
    // Built in the body, after m_trust and m_profile are set, since the page is given both.
    m_page = new BrowserPage(m_profile, m_trust, this);
    connect(m_page, &BrowserPage::documentCompleted, this, &WebEngineBrowserView::documentCompleted);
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
    m_page->fillAndSubmit(address, inputs, formName);
}
