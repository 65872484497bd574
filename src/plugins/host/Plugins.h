#pragma once

#include "plugins/host/PluginSaleSound.h"
#include "plugins/host/ProgramPlugin.h"

#include <QString>
#include <QStringList>

class SalesChartFactory;

// The program's plugins, each loaded on first use: the sale sound (Qt Multimedia) and the history's chart (Qt
// Charts). A run that never needs one loads none of its libraries. The plugins are looked for in the folders given, in
// order (beside the program first, then the install's plugin folder); each stays loaded until the program ends.
class Plugins final {
public:
    enum class Plugin { Sound, Charts };

    explicit Plugins(QStringList folders = ProgramPlugin::programFolders());
    Plugins(const Plugins&) = delete;
    Plugins& operator=(const Plugins&) = delete;

    // Each plugin's entry point, loading it at the first call; null when no folder holds a plugin that loads.
    SalesChartFactory* charts();
    // The sale sound, which loads its plugin at the first sale and is silent without it.
    PluginSaleSound& sound() { return m_saleSound; }

    // What is said of a plugin that cannot be had, wherever it is missed: "the sound plugin tallivox-sound is in
    // none of /opt/tallivox, /usr/lib/tallivox, or does not load".
    QString missing(Plugin plugin) const;

private:
    QStringList m_folders;
    ProgramPlugin m_sound;
    ProgramPlugin m_charts;
    PluginSaleSound m_saleSound;
};
