/*
 * Holds the TallivoxProject members that do more than get or set a field: converting the SMTP
 * port, marking the SMTP password known, and passing keychain, load and save work on to
 * ProjectSecrets, ProjectFileMapping and LegacyAccountsFile.
 */
#include "model/TallivoxProject.h"

#include "base/RegionalText.h"
#include "model/LegacyAccountsFile.h"
#include "model/ProjectFileMapping.h"

QString TallivoxProject::SMTPPort() const
{
    return QString::number(m_smtpPort);
}

bool TallivoxProject::setSMTPPort(const QString& sNew)
{
    const std::optional<qint32> port = TextToInteger(sNew);
    if (!port) {
        return false;
    }
    m_smtpPort = *port;
    return true;
}

void TallivoxProject::setSMTPPW(const QString& sNew)
{
    m_smtpPW = sNew;
    // Setting a password makes it known, so UnknownPasswords stops counting it.
    m_smtpPWKnown = true;
}

void TallivoxProject::setKeychain(Keychain* keychain, std::chrono::milliseconds wait)
{
    m_secrets.setKeychain(keychain, wait);
}

void TallivoxProject::CheckKeychain()
{
    // When passwords are fetched later, no blocking probe is made at start.
    if (m_secrets.readsAtLoad()) {
        m_secrets.probe();
    }
}

void TallivoxProject::FetchUnknownPasswords(QObject* context, std::function<void()> done)
{
    // An ask made while one is under way is ignored, and its done is dropped.
    if (!m_secrets.reading()) {
        ProjectFileMapping(*this).fetchSecretsLater(context, std::move(done));
    }
}

int TallivoxProject::UnknownPasswords() const
{
    // Counts the SMTP password plus each account's password and API key: an unknown SMTP password
    // and one account with both unknown give 3.
    int unknown = m_smtpPWKnown ? 0 : 1;
    for (int position = 1; position <= m_accounts.Count(); ++position) {
        if (const std::shared_ptr<CBAccount> account = m_accounts.Items(position); account) {
            unknown += (account->AccountPasswordKnown() ? 0 : 1) + (account->AccountApiKeyKnown() ? 0 : 1);
        }
    }
    return unknown;
}

bool TallivoxProject::SaveToXML(const QString& sFileName, QString* error, KeychainWrites writes)
{
    // The enum reaches the mapping as a bool: true only for Store.
    return ProjectFileMapping(*this).save(sFileName, error, writes == KeychainWrites::Store);
}

bool TallivoxProject::LoadFromXML(const QString& sFileName)
{
    return ProjectFileMapping(*this).load(sFileName);
}

bool TallivoxProject::LoadFromFile(const QString& sFileName)
{
    return LegacyAccountsFile::takeOver(*this, sFileName);
}
