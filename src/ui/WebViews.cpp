/*
 * Finds the web views plugin by trying each folder in order, the application's own folder first
 * and then the install plugin folder, and keeps the first factory that loads. It also gives the
 * sandbox notice and the certificate trust that browser views are built with.
 */
#include "ui/WebViews.h"

#include "platform/ConnectionSettings.h"
#include "platform/Hosts.h"
#include "platform/system/ProcessUser.h"
#include "ui/WebViewFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

WebViews::WebViews() : WebViews({QCoreApplication::applicationDirPath(), QStringLiteral(TALLIVOX_INSTALL_PLUGINDIR)}) {}

WebViews::WebViews(QStringList folders) : m_folders(std::move(folders)) {}

WebViews::~WebViews() = default;

WebViewFactory* WebViews::factory()
{
    // The search runs once: after a failed search every later call returns null without looking
    // again.
    if (m_tried) {
        return m_factory;
    }
    m_tried = true;
    for (const QString& folder : std::as_const(m_folders)) {
        // The loader goes, the plugin stays: its views and the web engine live until the program ends.
        QPluginLoader loader(QDir(folder).filePath(QLatin1String(kPluginName)));
        // A missing file, a failed load or a root object without the factory interface all give
        // null, and the next folder is tried.
        m_factory = qobject_cast<WebViewFactory*>(loader.instance());
        if (m_factory != nullptr) {
            break;
        }
    }
    return m_factory;
}

QString WebViews::notice() const
{
    // Empty unless the plugin has loaded and the process runs as root.
    if (m_factory == nullptr || !RunningAsRoot()) {
        return QString();
    }
    return QStringLiteral("Tallivox runs as root, so its web views run without the browser's sandbox.");
}

WebViewTrust WebViews::programTrust()
{
    // The extra CA file from the connection settings, together with the three named hosts.
    return {ConnectionSettings::extraCaFile(),
            {QLatin1String(kServiceWebHost), QLatin1String(kServiceDomain), QLatin1String(kMakerWebHost)}};
}
