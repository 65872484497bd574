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
    m_smtpPWKnown = true;
}

void TallivoxProject::setKeychain(Keychain* keychain, std::chrono::milliseconds wait)
{
    m_secrets.setKeychain(keychain, wait);
}

bool TallivoxProject::SaveToXML(const QString& sFileName)
{
    return ProjectFileMapping(*this).save(sFileName);
}

bool TallivoxProject::LoadFromXML(const QString& sFileName)
{
    return ProjectFileMapping(*this).load(sFileName);
}

bool TallivoxProject::LoadFromFile(const QString& sFileName)
{
    return LegacyAccountsFile::takeOver(*this, sFileName);
}
