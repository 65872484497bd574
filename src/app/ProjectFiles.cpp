/*
 * Loads and saves the project in the data folder. load() first imports the legacy "accounts.dat",
 * then reads "accts.dat", and any file that cannot be read is renamed aside rather than
 * overwritten. Notices about such files collect in m_notices until tellUser shows them and empties
 * the list. m_saveBlocked is set when a damaged project file could not be renamed, and from then
 * on save() refuses, so that the file survives. keychainNotice reports where the passwords are
 * kept, separately, for the window's notice line.
 */
#include "app/ProjectFiles.h"

#include "base/TextFiles.h"
#include "model/TallivoxProject.h"
#include "platform/Prompts.h"
#include "platform/XmlStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString shown(const QString& sFileName)
{
    return QDir::toNativeSeparators(sFileName);
}

} // namespace

ProjectFiles::ProjectFiles(TallivoxProject& project, const QString& folder)
    : m_project(project), m_legacyFile(folder + QStringLiteral("accounts.dat")),
      m_projectFile(folder + QStringLiteral("accts.dat"))
{
}

bool ProjectFiles::isFound(const QString& sFileName)
{
    const QFileInfo info(sFileName);
    return info.isFile() && !info.isHidden();
}

void ProjectFiles::load()
{
    // The import runs first: a successful import writes "accts.dat" and deletes the legacy file,
    // so the load below reads the imported accounts back.
    if (isFound(m_legacyFile) && !importLegacyFile()) {
        // The imported project could not be written: it stays in memory, to be written at close, and the legacy
        // file stays for the next start. Loading the old project file now would throw the import away.
        return;
    }
    if (isFound(m_projectFile)) {
        loadProjectFile();
    } else {
        m_project.CheckKeychain();
    }
}

bool ProjectFiles::importLegacyFile()
{
    const TallivoxProject before = m_project;
    if (!m_project.LoadFromFile(m_legacyFile)) {
        // Half an import is worse than none: the project goes back to what it was, and the file goes aside so
        // that it is not tried again at every start.
        m_project = before;
        const QString kept = keepAside(m_legacyFile);
        m_notices << (kept.isEmpty() ? QStringLiteral("The account file \"%1\" could not be read, so nothing was "
                                                      "imported from it.")
                                           .arg(shown(m_legacyFile))
                                     : QStringLiteral("The account file \"%1\" could not be read, so nothing was "
                                                      "imported from it. It has been kept as \"%2\".")
                                           .arg(shown(m_legacyFile), shown(kept)));
        // True, because nothing was imported and nothing is pending, so load() goes on to the
        // project file as usual.
        return true;
    }
    // A damaged "accts.dat" is renamed before the import replaces it. If the rename fails, save()
    // below refuses and the import stays only in memory.
    keepDamagedProjectFileAside();
    if (!save()) {
        return false;
    }
    DeleteFileQuietly(m_legacyFile);
    return true;
}

void ProjectFiles::keepDamagedProjectFileAside()
{
    // A project file the XML store can read is left where it is, to be replaced by the import.
    // Only an unreadable one is set aside.
    if (!isFound(m_projectFile) || NewXmlStore()->LoadFile(m_projectFile)) {
        return;
    }
    const QString kept = keepAside(m_projectFile);
    // A failed rename adds no notice here. The blocked save then makes importLegacyFile return
    // false, and load() stops.
    m_saveBlocked = kept.isEmpty();
    if (!m_saveBlocked) {
        m_notices << QStringLiteral("The project file \"%1\" could not be read. It has been kept as \"%2\" and "
                                    "replaced with the imported accounts.")
                         .arg(shown(m_projectFile), shown(kept));
    }
}

void ProjectFiles::loadProjectFile()
{
    if (m_project.LoadFromXML(m_projectFile)) {
        return;
    }
    const QString kept = keepAside(m_projectFile);
    // A damaged file that cannot be moved must not be overwritten by the close save either.
    m_saveBlocked = kept.isEmpty();
    m_notices << (m_saveBlocked
                      ? QStringLiteral("The project file \"%1\" could not be read, so the program starts without "
                                       "its accounts. The file will be left as it is.")
                            .arg(shown(m_projectFile))
                      : QStringLiteral("The project file \"%1\" could not be read, so the program starts without "
                                       "its accounts. It has been kept as \"%2\".")
                            .arg(shown(m_projectFile), shown(kept)));
}

// Tries "name.bad", then "name.bad2" and so on up to "name.bad100", taking the first name where
// neither a file nor a symlink exists. For example, with "accts.dat.bad" and "accts.dat.bad2"
// present, the file becomes "accts.dat.bad3". An empty text means the rename failed or all hundred
// names were taken.
QString ProjectFiles::keepAside(const QString& sFileName)
{
    // An older damaged file of the same name is kept too.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate =
            sFileName + (attempt == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad%1").arg(attempt));
        // QFileInfo::exists follows symlinks, so a dangling link reports false; the isSymLink
        // check keeps it from being taken as free.
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) {
            continue;
        }
        // Only the first free name is tried; a failed rename there is not retried under the next
        // one.
        return QFile::rename(sFileName, candidate) ? candidate : QString();
    }
    return {};
}

bool ProjectFiles::save(QString* error, TallivoxProject::KeychainWrites writes)
{
    // Checked before writing, so even the close save leaves a damaged, unmoved file untouched.
    if (m_saveBlocked) {
        if (error != nullptr) {
            *error = QStringLiteral("the damaged file there could not be moved aside");
        }
        return false;
    }
    return m_project.SaveToXML(m_projectFile, error, writes);
}

// The first reason that applies wins, in this order: no session bus, no keychain, passwords the
// keychain could not give, then passwords still in the file.
QString ProjectFiles::keychainNotice(bool sessionBus) const
{
    const ProjectSecrets& secrets = m_project.Secrets();
    if (!sessionBus) {
        return QStringLiteral("No session bus is running, so no system keychain is available: the passwords are kept "
                              "in the project file (readable by your user account only).");
    }
    if (!secrets.available()) {
        return QStringLiteral("No system keychain is available, so the passwords are kept in the project file "
                              "(readable by your user account only).");
    }
    if (const int unknown = m_project.UnknownPasswords(); unknown > 0) {
        return QStringLiteral("%1 saved password(s) could not be read from the system keychain (is it locked?). "
                              "They are left there unchanged and asked for again at every refresh.")
            .arg(unknown);
    }
    if (m_project.PasswordsInFile() > 0) {
        return QStringLiteral("%1 password(s) are still kept in the project file; they move to the system keychain "
                              "when you next save an account or the SMTP settings.")
            .arg(m_project.PasswordsInFile());
    }
    return {};
}

void ProjectFiles::tellUser(Prompts& prompts, const QString& title)
{
    // The list is emptied before anything is shown, so a second call shows nothing.
    const QStringList notices = std::exchange(m_notices, {});
    for (const QString& notice : notices) {
        prompts.showMessage({Prompts::Icon::Exclamation, Prompts::Buttons::Ok, Prompts::Answer::Ok, title, notice});
    }
}
