#pragma once

#include "plugins/api/SaleSound.h"
#include "plugins/host/ProgramPlugin.h"

#include <memory>

// The sale sound from the sound plugin, loaded at the first sale: a run without one loads no Multimedia library.
// Without the plugin every sale is silent, which standard error hears about once.
class PluginSaleSound final : public SaleSound {
public:
    explicit PluginSaleSound(QStringList folders = ProgramPlugin::programFolders());
    ~PluginSaleSound() override;
    PluginSaleSound(const PluginSaleSound&) = delete;
    PluginSaleSound& operator=(const PluginSaleSound&) = delete;

    void play(const QString& sFileName) override;

    // The plugin's sound once a sale has loaded it; null before, and when it could not be loaded.
    SaleSound* loaded() const { return m_sound.get(); }

private:
    ProgramPlugin m_plugin;
    std::unique_ptr<SaleSound> m_sound;
    bool m_tried = false;
};
