#pragma once

#include "model/AlertSettings.h"
#include "model/CBAccounts.h"
#include "model/ProjectSecrets.h"

#include <QDateTime>
#include <QString>

// Everything the program keeps from one run to the next: the monitor's settings and the accounts. One project
// lives for the whole run; every window reads and writes it directly. A plain holder: nothing is announced, and
// only SMTPPort checks what it is given.
//
// A copy holds the same settings and shares the same account objects.
class TallivoxProject {
public:
    CBAccounts& Accounts() { return m_accounts; }
    const CBAccounts& Accounts() const { return m_accounts; }

    // Minutes between automatic refreshes; 0 or less turns them off.
    qint32 CheckInterval() const { return m_checkInterval; }
    void setCheckInterval(qint32 lNew) { m_checkInterval = lNew; }

    bool EnableEmail() const { return m_enableEmail; }
    void setEnableEmail(bool bNew) { m_enableEmail = bNew; }

    bool MinimizeToTray() const { return m_minimizeToTray; }
    void setMinimizeToTray(bool bNew) { m_minimizeToTray = bNew; }

    bool PlaySound() const { return m_playSound; }
    void setPlaySound(bool bNew) { m_playSound = bNew; }

    // A pop-up of the desktop on a new sale while the window is not the active one.
    bool ShowDesktopNotifications() const { return m_showDesktopNotifications; }
    void setShowDesktopNotifications(bool bNew) { m_showDesktopNotifications = bNew; }

    // Quiet hours, the day's goal and record, the daily digest and the account problems; see AlertSettings.
    AlertSettings& Alerts() { return m_alerts; }
    const AlertSettings& Alerts() const { return m_alerts; }

    bool AutoUpdate() const { return m_autoUpdate; }
    void setAutoUpdate(bool bNew) { m_autoUpdate = bNew; }

    QDateTime LastUpdateCheck() const { return m_lastUpdateCheck; }
    void setLastUpdateCheck(const QDateTime& dNew) { m_lastUpdateCheck = dNew; }

    QString SMTPHost() const { return m_smtpHost; }
    void setSMTPHost(const QString& sNew) { m_smtpHost = sNew; }

    // The port as its decimal digits.
    QString SMTPPort() const;
    // The text is converted as the regional settings read an integer (spaces around it allowed, a fraction rounded
    // half to even). False, with the port unchanged, when the text is not a number.
    [[nodiscard]] bool setSMTPPort(const QString& sNew);

    // Empty: mail goes out without authentication.
    QString SMTPUser() const { return m_smtpUser; }
    void setSMTPUser(const QString& sNew) { m_smtpUser = sNew; }

    QString SMTPPW() const { return m_smtpPW; }
    void setSMTPPW(const QString& sNew);
    // False while the password is in the keychain but could not be read from it (locked, no answer): SMTPPW is then
    // empty, and the stored secret stays as it is until a password is set.
    bool SMTPPWKnown() const { return m_smtpPWKnown; }

    QString SMTPSubject() const { return m_smtpSubject; }
    void setSMTPSubject(const QString& sNew) { m_smtpSubject = sNew; }

    // The sender of the notification mail, "Name <address>", despite its name.
    QString SMTPBody() const { return m_smtpBody; }
    void setSMTPBody(const QString& sNew) { m_smtpBody = sNew; }

    // Where the passwords live between runs: the system keychain, not the file. Without one (none given, or none
    // answering) they stay in the file in its older form, as before. Not owned; it must outlive the project.
    void setKeychain(Keychain* keychain, std::chrono::milliseconds wait = ProjectSecrets::kDefaultWait);
    // What the last load or save found of the keychain, for telling the user.
    const ProjectSecrets& Secrets() const { return m_secrets; }
    // How many passwords the last load found in the file itself (an older file, or one saved while the keychain
    // did not take them): they stay there until a save hands them to the keychain.
    int PasswordsInFile() const { return m_passwordsInFile; }
    // Asks the keychain once, for a start that has no project file to load and reads the passwords at load.
    void CheckKeychain();

    // Leaves the passwords in the keychain unknown at load, for FetchUnknownPasswords to ask for without waiting.
    void setPasswordsFetchedLater() { m_secrets.setReadsAtLoad(false); }
    // Asks the keychain, without waiting, for every password it holds that is not known yet (the accounts' and the
    // SMTP one). Once it answered, or its wait passed, sets those it gave and calls `done` from the event loop,
    // unless `context` is gone; the project must outlive `context`. A password set meanwhile stays. Nothing more is
    // asked while an earlier ask is under way, and `done` is then not called.
    void FetchUnknownPasswords(QObject* context, std::function<void()> done);
    bool FetchingPasswords() const { return m_secrets.reading(); }
    // How many passwords the keychain holds that the project does not know: it has not given them yet.
    int UnknownPasswords() const;

    // What a save asks of the keychain.
    enum class KeychainWrites {
        // Every known password the keychain does not hold yet goes to it, before the file is written; the secrets
        // of accounts that are gone are deleted after.
        Store,
        // The keychain is not asked: a password it is not known to hold stays in the file, and no key is made.
        // For the saves the user did not ask for (after a refresh, at the close), so that no keyring prompt can
        // come then.
        None,
    };

    // Writes the project file (owner-only, replaced whole or not at all), the passwords to the keychain first
    // unless `writes` says otherwise. False when the file could not be written.
    bool SaveToXML(const QString& sFileName, QString* error = nullptr, KeychainWrites writes = KeychainWrites::Store);

    // Replaces the accounts, and every setting the file holds, with the file's content. Each value is read on its
    // own: one that is missing or not of its kind leaves its setting as it was. False when the file could not be
    // read or parsed; the accounts are then empty and the settings as they were.
    bool LoadFromXML(const QString& sFileName);

    // Takes over a legacy account file: its settings are set and its accounts appended. False at the first line
    // that cannot be read; what was taken over before that point stays, so the caller decides what to keep.
    bool LoadFromFile(const QString& sFileName);

private:
    // The file's mapping reads and writes every setting, and the password bookkeeping that callers never see.
    friend class ProjectFileMapping;

    CBAccounts m_accounts;
    qint32 m_checkInterval = 30;
    bool m_enableEmail = false;
    bool m_minimizeToTray = true;
    bool m_playSound = true;
    // On unless a file says otherwise: files written before the setting existed lack its key.
    bool m_showDesktopNotifications = true;
    AlertSettings m_alerts;
    bool m_autoUpdate = true;
    QDateTime m_lastUpdateCheck = QDateTime(QDate(2008, 1, 1), QTime(0, 0));
    QString m_smtpHost;
    qint32 m_smtpPort = 25;
    QString m_smtpUser;
    QString m_smtpPW;
    bool m_smtpPWKnown = true;
    QString m_smtpCredentialKey;
    QString m_smtpSubject = QStringLiteral("ClickBank Sales Update");
    QString m_smtpBody = QStringLiteral("%SaleAmount%");
    ProjectSecrets m_secrets;
    int m_passwordsInFile = 0;
};
