#include "plugins/host/Plugins.h"

#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "platform/system/ProcessUser.h"
#include "plugins/api/SalesChartFactory.h"
#include "plugins/api/WebViewFactory.h"

#include <QDir>

namespace {

// Each plugin's file name without its suffix, as the build names it, and what the user knows it by.
struct PluginName {
    const char* file;
    const char* role;
};

PluginName nameOf(Plugins::Plugin plugin)
{
    switch (plugin) {
    case Plugins::Plugin::WebViews:
        return {"tallivox-webviews", "web-view"};
    case Plugins::Plugin::Sound:
        return {"tallivox-sound", "sound"};
    case Plugins::Plugin::Charts:
        return {"tallivox-charts", "chart"};
    }
    return {"", ""};
}

} // namespace

Plugins::Plugins(QStringList folders)
    : m_folders(std::move(folders)), m_webViews(QLatin1String(nameOf(Plugin::WebViews).file), m_folders),
      m_sound(QLatin1String(nameOf(Plugin::Sound).file), m_folders),
      m_charts(QLatin1String(nameOf(Plugin::Charts).file), m_folders), m_saleSound(m_sound, missing(Plugin::Sound))
{
}

WebViewFactory* Plugins::webViews()
{
    return m_webViews.instance<WebViewFactory>();
}

SalesChartFactory* Plugins::charts()
{
    return m_charts.instance<SalesChartFactory>();
}

QString Plugins::missing(Plugin plugin) const
{
    const PluginName name = nameOf(plugin);
    QStringList folders;
    for (const QString& folder : m_folders) {
        folders << QDir::toNativeSeparators(folder);
    }
    return QStringLiteral("the %1 plugin %2 is in none of %3, or does not load")
        .arg(QLatin1String(name.role), QLatin1String(name.file), folders.join(QStringLiteral(", ")));
}

QString Plugins::webViewsNotice() const
{
    if (!m_webViews.isLoaded() || !RunningAsRoot()) {
        return QString();
    }
    return QStringLiteral("Tallivox runs as root, so its web views run without the browser's sandbox.");
}

WebViewTrust Plugins::programTrust()
{
    return {ConnectionSettings::extraCaFile(),
            {QLatin1String(kServiceWebHost), QLatin1String(kServiceDomain), QLatin1String(kMakerWebHost)}};
}
