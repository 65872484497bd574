#pragma once

#include "plugins/host/ProgramPlugin.h"

#include <QString>
#include <QStringList>

class WebViewFactory;
struct WebViewTrust;

// The web-view plugin, loaded on first use: the program links no Qt WebEngine library, and a run that never shows
// a web view loads none and starts no web engine process. The plugin is looked for in the folders given, in order
// (beside the program first, then the install's plugin folder); it stays loaded until the program ends.
class WebViews final {
public:
    static constexpr char kPluginName[] = "tallivox-webviews";

    explicit WebViews(QStringList folders = ProgramPlugin::programFolders());
    ~WebViews();
    WebViews(const WebViews&) = delete;
    WebViews& operator=(const WebViews&) = delete;

    // The plugin's factory, loading it at the first call; null when no folder holds a plugin that loads.
    WebViewFactory* factory();

    // What the user should know once a web view has started; empty when there is nothing to say.
    QString notice() const;

    // The trust of the program's own browser views: the `--extra-ca` file, for the service's and the maker's hosts.
    static WebViewTrust programTrust();

private:
    ProgramPlugin m_plugin;
};
