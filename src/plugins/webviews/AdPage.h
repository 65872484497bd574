#pragma once

#include "AdView.h"

#include <QWebEnginePage>

// The ad pane's page: it follows no link itself. A click on a link, in the pane or towards a new window
// (target="_blank"), goes to the handler instead; the only navigation it allows is the loading of its own page.
class AdPage final : public QWebEnginePage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AdPage)

public:
    AdPage(QWebEngineProfile* profile, QObject* parent);

    void setLinkClickedHandler(AdView::LinkClicked handler) { m_linkClicked = std::move(handler); }
    void setPageFile(const QUrl& pageFile) { m_pageFile = pageFile; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    AdView::LinkClicked m_linkClicked;
    QUrl m_pageFile;
};
