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
