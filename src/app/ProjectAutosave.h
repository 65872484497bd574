#pragma once

#include <QObject>
#include <QString>

#include <tuple>
#include <vector>

class ProjectFiles;
class TallivoxProject;

// Writes the project file as the user works, so that a crash or a killed process loses at most the refresh under
// way: after every change the user makes, and after each refresh that changed the accounts' figures. Only a change
// of passwords (an account or the SMTP settings saved, an account removed) asks the keychain, so that a keyring's
// prompt comes while the user is acting; the other saves keep a password the keychain does not hold yet in the
// file, as before.
class ProjectAutosave final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectAutosave)

public:
    ProjectAutosave(TallivoxProject& project, ProjectFiles& files, QObject* parent = nullptr);

    // The project as loaded counts as saved.
    void markSaved();

    // The user changed the project; `passwords` as frmMain::projectChanged says.
    void saveUserChange(bool passwords);
    // A refresh ended: saves when any account's figures differ from those last saved.
    void saveRefreshedFigures();

signals:
    // A save failed, with the reason; a later save that succeeds gives an empty text.
    void saveProblemChanged(const QString& text);
    // A save that asked the keychain has ended.
    void passwordsSaved();

private:
    using Figures = std::vector<std::tuple<QString, double, double>>;
    Figures figures() const;
    void save(bool toKeychain);

    TallivoxProject& m_project;
    ProjectFiles& m_files;
    Figures m_savedFigures;
    bool m_failed = false;
};
