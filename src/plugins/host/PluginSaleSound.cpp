#include "plugins/host/PluginSaleSound.h"

#include "plugins/api/SaleSoundFactory.h"
#include "plugins/host/ProgramPlugin.h"

PluginSaleSound::PluginSaleSound(ProgramPlugin& plugin, QString missing)
    : m_plugin(plugin), m_missing(std::move(missing))
{
}

PluginSaleSound::~PluginSaleSound() = default;

void PluginSaleSound::play(const QString& sFileName)
{
    if (!m_tried) {
        m_tried = true;
        if (auto* factory = m_plugin.instance<SaleSoundFactory>()) {
            m_sound = factory->createSaleSound();
        } else {
            // A warning, which Qt writes to standard error, and once: every later sale is as silent.
            qWarning("Sales play no sound: %s.", qPrintable(m_missing));
        }
    }
    if (m_sound) {
        m_sound->play(sFileName);
    }
}
