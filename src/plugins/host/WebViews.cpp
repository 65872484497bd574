/*
 * Wraps the web-view plugin as one ProgramPlugin, adding the root notice and the trust for the
 * program's own hosts.
 */
#include "plugins/host/WebViews.h"

#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "platform/system/ProcessUser.h"
#include "plugins/api/WebViewFactory.h"

WebViews::WebViews(QStringList folders) : m_plugin(QLatin1String(kPluginName), std::move(folders)) {}

WebViews::~WebViews() = default;

WebViewFactory* WebViews::factory()
{
    return m_plugin.instance<WebViewFactory>();
}

QString WebViews::notice() const
{
    // Nothing is said before the plugin has loaded, since no view has started then, nor for a user
    // other than root.
    if (!m_plugin.isLoaded() || !RunningAsRoot()) {
        return QString();
    }
    return QStringLiteral("Tallivox runs as root, so its web views run without the browser's sandbox.");
}

WebViewTrust WebViews::programTrust()
{
    return {ConnectionSettings::extraCaFile(),
            {QLatin1String(kServiceWebHost), QLatin1String(kServiceDomain), QLatin1String(kMakerWebHost)}};
}
