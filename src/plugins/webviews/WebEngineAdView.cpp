/*
 * Shows one local HTML file in a web view whose page runs under a profile and request interceptor
 * that the view owns. The constructor wires profile, interceptor and page, and turns off scripts,
 * plugins, remote access from local content and page icons. Each call to showLocalPage first
 * points the interceptor at the file's folder and then loads the file.
 */
#include "WebEngineAdView.h"

#include "AdPage.h"
#include "LocalFilesOnly.h"

#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

WebEngineAdView::WebEngineAdView(QWidget* parent)
    : QWebEngineView(parent), m_profile(new QWebEngineProfile(this)), m_filter(new LocalFilesOnly(this))
{
    m_profile->setUrlRequestInterceptor(m_filter);
    m_page = new AdPage(m_profile, this);
    QWebEngineSettings* settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // The pane is the banner's size: an image's line box is a few pixels taller, which must not bring scroll bars.
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
}

WebEngineAdView::~WebEngineAdView()
{
    // A profile must outlive its pages.
    delete m_page;
    delete m_profile;
}

void WebEngineAdView::showLocalPage(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    // The folder is set before the load, so the page's first request already meets the new folder.
    m_filter->setFolder(file.absolutePath());
    m_page->setPageFile(url);
    m_page->load(url);
}

void WebEngineAdView::setLinkClickedHandler(LinkClicked handler)
{
    m_page->setLinkClickedHandler(std::move(handler));
}
