/*
 * Works out the data folder. An override set by SetAppFolderOverride wins. Otherwise an installed
 * program, one running from the install bin folder, uses the per-user data location, and any other
 * copy uses its own folder. The override is kept in a function-local static. AppFolder creates the
 * per-user folder when that is the one chosen, and ShippedFilePath searches three folders for
 * read-only files.
 */
#include "base/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString cleanAbsolute(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString WithTrailingSeparator(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    // Strips trailing slashes but stops at "/" and at a drive root such as "C:/". For example,
    // "/data//" becomes "/data", then gains one "/", while "C:/" stays as it is.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1String(":/"))) {
        path.chop(1);
    }
    if (!path.endsWith(QLatin1Char('/'))) {
        path += QLatin1Char('/');
    }
    return path;
}

QString AppFolderFor(const QString& programFolder, const QString& installBinFolder, const QString& perUserFolder,
                     const QString& overrideFolder)
{
    if (!overrideFolder.isEmpty()) {
        return WithTrailingSeparator(cleanAbsolute(overrideFolder));
    }
    // Both paths are cleaned and made absolute, so "/usr/bin/." and "/usr/bin" compare equal.
    const bool installed =
        !installBinFolder.isEmpty() && cleanAbsolute(programFolder) == cleanAbsolute(installBinFolder);
    return WithTrailingSeparator(installed ? perUserFolder : programFolder);
}

void SetAppFolderOverride(const QString& folder)
{
    overrideFolder() = folder;
}

QString AppFolder()
{
    const QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QString folder = AppFolderFor(QCoreApplication::applicationDirPath(), QStringLiteral(TALLIVOX_INSTALL_BINDIR),
                                  perUser, overrideFolder());
    // The folder is created only when the per-user location was chosen, never for an override or
    // the program's own folder.
    if (overrideFolder().isEmpty() && !perUser.isEmpty() && folder == WithTrailingSeparator(perUser)) {
        QDir().mkpath(perUser);
    }
    return folder;
}

QString ShippedFilePath(const QString& name)
{
    const QStringList folders = {AppFolder(), WithTrailingSeparator(QCoreApplication::applicationDirPath()),
                                 WithTrailingSeparator(QStringLiteral(TALLIVOX_INSTALL_DATADIR))};
    for (const QString& folder : folders) {
        if (QFileInfo(folder + name).isFile()) {
            return folder + name;
        }
    }
    return AppFolder() + name;
}
