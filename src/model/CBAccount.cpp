/*
 * Setting a secret marks it known; forgetting clears it and marks it unknown. UsesApi and
 * CredentialsKnown read these flags.
 */
#include "model/CBAccount.h"

void CBAccount::setAccountPassword(const QString& sNew)
{
    m_accountPassword = sNew;
    m_accountPasswordKnown = true;
}

void CBAccount::forgetAccountPassword()
{
    m_accountPassword.clear();
    m_accountPasswordKnown = false;
}

void CBAccount::setAccountApiKey(const QString& sNew)
{
    m_accountApiKey = sNew;
    m_accountApiKeyKnown = true;
}

void CBAccount::forgetAccountApiKey()
{
    m_accountApiKey.clear();
    m_accountApiKeyKnown = false;
}
