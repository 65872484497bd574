#pragma once

#include <QSet>
#include <QString>

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class CBAccount;
class QObject;
class TallivoxProject;
class XmlNode;
class XmlStore;

// The project file "accts.dat" through the XML store: the settings as values of the root, one node per account.
// The passwords go to the project's keychain before the file is written; the file keeps only those it did not take.
class ProjectFileMapping {
public:
    explicit ProjectFileMapping(TallivoxProject& project) : m_project(project) {}

    // See TallivoxProject::SaveToXML and LoadFromXML.
    // `toKeychain` false: the keychain is not asked (TallivoxProject::KeychainWrites::None).
    bool save(const QString& sFileName, QString* error = nullptr, bool toKeychain = true);
    bool load(const QString& sFileName);
    // See TallivoxProject::FetchUnknownPasswords.
    void fetchSecretsLater(QObject* context, std::function<void()> done);

private:
    // Every known password to the keychain, before the file is written, so that the file can keep any that the
    // keychain did not take.
    struct StoredSecrets {
        QSet<const CBAccount*> accountsKept;
        QSet<const CBAccount*> apiKeysKept;
        bool smtpKept = false;
        QSet<QString> keysInUse;
    };
    StoredSecrets storeSecrets(bool toKeychain);
    // The passwords the keychain holds but the project does not know yet, and the keys they are under.
    struct UnknownSecrets {
        std::vector<std::shared_ptr<CBAccount>> accounts;
        // Those whose API key is still in the keychain.
        std::vector<std::shared_ptr<CBAccount>> apiAccounts;
        QString smtpKey;
        QStringList keys() const;
    };
    UnknownSecrets unknownSecrets() const;
    void fetchSecrets(const UnknownSecrets& unknown);
    // Sets each password that is still unknown to what the keychain gave for its key.
    static void takeSecrets(TallivoxProject& project, const UnknownSecrets& unknown,
                            const QHash<QString, QString>& secrets);

    void writeSettings(XmlStore& store, bool smtpPasswordKept) const;
    void readSettings(const XmlStore& store);
    // The alerts' settings, after the older file's values: an older program skips them, and a file without them
    // loads with every alert off.
    void writeAlerts(XmlStore& store) const;
    void readAlerts(const XmlStore& store);
    static void writeAccount(XmlNode& node, const CBAccount& account, int position, bool passwordKept, bool apiKeyKept);
    // The values an older file lacks: the API key (as the password), the pay periods.
    static void writeApiValues(XmlNode& node, const CBAccount& account, int position, bool apiKeyKept);
    static void readApiValues(const XmlNode& node, CBAccount& account);
    static std::shared_ptr<CBAccount> readAccount(const XmlNode* node);

    // The secrets, kept apart from the other values so that they can move to the system keychain.
    void writeSmtpPassword(XmlStore& store, bool kept) const;
    void readSmtpPassword(const XmlStore& store);
    static void writeAccountCredentials(XmlNode& node, const CBAccount& account, int position, bool passwordKept);
    // An account whose password is in the keychain comes out with its key and its password not yet known.
    static void readAccountCredentials(const XmlNode& node, CBAccount& account);

    TallivoxProject& m_project;
};
