#pragma once

#include "plugins/api/SaleSound.h"

#include <QString>

#include <memory>

class ProgramPlugin;

// The sale sound from the sound plugin, loaded at the first sale: a run without one loads no Multimedia library.
// Without the plugin every sale is silent, which standard error hears about once.
class PluginSaleSound final : public SaleSound {
public:
    // `missing` says why there is no sound, should the plugin not load.
    PluginSaleSound(ProgramPlugin& plugin, QString missing);
    ~PluginSaleSound() override;
    PluginSaleSound(const PluginSaleSound&) = delete;
    PluginSaleSound& operator=(const PluginSaleSound&) = delete;

    void play(const QString& sFileName) override;

    // The plugin's sound once a sale has loaded it; null before, and when it could not be loaded.
    SaleSound* loaded() const { return m_sound.get(); }

private:
    ProgramPlugin& m_plugin;
    QString m_missing;
    std::unique_ptr<SaleSound> m_sound;
    bool m_tried = false;
};
