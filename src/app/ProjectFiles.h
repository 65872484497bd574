#pragma once

#include "model/TallivoxProject.h"

#include <QString>
#include <QStringList>

class Prompts;

// The project's files in the data folder: the legacy import and the project file at start-up, the project file
// again at close. Nothing the user had is lost on the way: a file that cannot be read is renamed with ".bad"
// appended, never overwritten, and the user is told about it once.
class ProjectFiles {
public:
    // `folder` ends in a separator, as AppFolder() gives it.
    ProjectFiles(TallivoxProject& project, const QString& folder);

    // Takes over "accounts.dat" when it is found, then loads "accts.dat" when it is found.
    void load();

    // Writes "accts.dat", asking the keychain as `writes` says. False when it could not be written, or when a
    // damaged project file that could not be renamed is still in the way; `error` then says why.
    bool save(QString* error = nullptr,
              TallivoxProject::KeychainWrites writes = TallivoxProject::KeychainWrites::Store);

    QString projectFile() const { return m_projectFile; }

    // What the user should know about where the passwords are kept, for the main window's notice line; empty when
    // all is as it should be. `sessionBus` false: the process has none, which is why no keychain answers.
    QString keychainNotice(bool sessionBus = true) const;

    // Shows, once, one message for each file that load() could not read.
    void tellUser(Prompts& prompts, const QString& title);

    // A file counts only when it is an ordinary file: a folder or a hidden file of that name does not.
    static bool isFound(const QString& sFileName);

private:
    bool importLegacyFile();
    void loadProjectFile();
    void keepDamagedProjectFileAside();
    QString keepAside(const QString& sFileName);

    TallivoxProject& m_project;
    QString m_legacyFile;
    QString m_projectFile;
    QStringList m_notices;
    bool m_saveBlocked = false;
};
