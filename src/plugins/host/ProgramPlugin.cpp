#include "plugins/host/ProgramPlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonObject>
#include <QPluginLoader>

ProgramPlugin::ProgramPlugin(QString name, QStringList folders) : m_name(std::move(name)), m_folders(std::move(folders))
{
}

QStringList ProgramPlugin::programFolders()
{
    return {QCoreApplication::applicationDirPath(), QStringLiteral(TALLIVOX_INSTALL_PLUGINDIR)};
}

QObject* ProgramPlugin::load(const char* iid)
{
    if (m_tried) {
        return m_instance;
    }
    m_tried = true;
    for (const QString& folder : std::as_const(m_folders)) {
        // The loader goes, the plugin stays: what it made lives until the program ends. The interface is checked
        // in the metadata first, so that a stray file of the same name is never initialised.
        QPluginLoader loader(QDir(folder).filePath(m_name));
        if (loader.metaData().value(QLatin1String("IID")).toString() != QLatin1String(iid)) {
            continue;
        }
        m_instance = loader.instance();
        if (m_instance != nullptr) {
            break;
        }
    }
    return m_instance;
}
