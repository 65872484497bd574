#include "plugins/host/PluginSaleSound.h"

#include "plugins/api/SaleSoundFactory.h"

#include <QDir>

PluginSaleSound::PluginSaleSound(QStringList folders)
    : m_plugin(QLatin1String(SaleSoundFactory::kPluginName), std::move(folders))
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
            QStringList folders;
            for (const QString& folder : m_plugin.folders()) {
                folders << QDir::toNativeSeparators(folder);
            }
            // A warning, which Qt writes to standard error, and once: every later sale is as silent.
            qWarning("Sales play no sound: the sound plugin %s is in none of %s, or does not load.",
                     qPrintable(m_plugin.name()), qPrintable(folders.join(QStringLiteral(", "))));
        }
    }
    if (m_sound) {
        m_sound->play(sFileName);
    }
}
