#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The ad pane's view (`wbAd`): shows one local page and the files beside it, nothing remote, with JavaScript off
// and nothing kept on disk. A link the user clicks is never followed inside the pane: it goes to the handler,
// which opens it in the user's own browser.
class AdView {
public:
    using LinkClicked = std::function<void(const QUrl& url)>;

    virtual ~AdView() = default;

    // The widget that shows the page; owned by the parent given at creation.
    virtual QWidget* widget() = 0;

    // Loads the local file (the banner page); its folder is the only place the page may load from.
    virtual void showLocalPage(const QString& fileName) = 0;

    virtual void setLinkClickedHandler(LinkClicked handler) = 0;
};
