#include "AccountFixtures.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

std::shared_ptr<CBAccount> AddAccount(TallivoxProject& project, const QString& nick, double percentage,
                                      double lastPeriodSales, const QString& notifyEmails)
{
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(nick + QStringLiteral("-login"));
    account->setAccountPassword(nick + QStringLiteral("-pw"));
    account->setAccountPercentage(percentage);
    account->setLastPeriodSales(lastPeriodSales);
    account->setNotifyEmails(notifyEmails);
    project.Accounts().Add(account);
    return account;
}
