/*
 * Holds one ProgramPlugin per plugin, all searching the same folders, and a sale sound built on
 * the sound plugin with the message for when it does not load.
 */
#include "plugins/host/Plugins.h"

#include "plugins/api/SalesChartFactory.h"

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
    case Plugins::Plugin::Sound:
        return {"tallivox-sound", "sound"};
    case Plugins::Plugin::Charts:
        return {"tallivox-charts", "chart"};
    }
    // Reached only by a value outside the enum; it yields empty names.
    return {"", ""};
}

} // namespace

// Members initialise in declaration order, so m_folders is filled before both plugins copy it and
// before missing() reads it for the sale sound.
Plugins::Plugins(QStringList folders)
    : m_folders(std::move(folders)), m_sound(QLatin1String(nameOf(Plugin::Sound).file), m_folders),
      m_charts(QLatin1String(nameOf(Plugin::Charts).file), m_folders), m_saleSound(m_sound, missing(Plugin::Sound))
{
}

SalesChartFactory* Plugins::charts()
{
    return m_charts.instance<SalesChartFactory>();
}

QString Plugins::missing(Plugin plugin) const
{
    const PluginName name = nameOf(plugin);
    // Paths appear with the platform's own separators.
    QStringList folders;
    for (const QString& folder : m_folders) {
        folders << QDir::toNativeSeparators(folder);
    }
    return QStringLiteral("the %1 plugin %2 is in none of %3, or does not load")
        .arg(QLatin1String(name.role), QLatin1String(name.file), folders.join(QStringLiteral(", ")));
}
