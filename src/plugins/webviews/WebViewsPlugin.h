#pragma once

#include "WebViewFactory.h"

#include <QObject>

// The plugin's root object: makes the program's Qt WebEngine views.
class WebViewsPlugin final : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TallivoxWebViewFactory_iid)
    Q_INTERFACES(WebViewFactory)
    Q_DISABLE_COPY_MOVE(WebViewsPlugin)

public:
    WebViewsPlugin() = default;

    BrowserView* createBrowserView(const WebViewTrust& trust, QWidget* parent) override;
    AdView* createAdView(QWidget* parent) override;
};
