/*
 * Each call builds a new Qt WebEngine view that its Qt parent, when given, deletes.
 */
#include "WebViewsPlugin.h"

#include "WebEngineAdView.h"
#include "WebEngineBrowserView.h"

BrowserView* WebViewsPlugin::createBrowserView(const WebViewTrust& trust, QWidget* parent)
{
    return new WebEngineBrowserView(trust, parent);
}

AdView* WebViewsPlugin::createAdView(QWidget* parent)
{
    return new WebEngineAdView(parent);
}
