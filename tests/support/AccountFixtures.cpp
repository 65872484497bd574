/*
 * Test helpers that build account data: one adds a named account to a project, one reads the
 * nicknames back in position order, and one saves a small project to a scratch file and returns
 * its bytes.
 */
#include "AccountFixtures.h"

#include "TestFiles.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

#include <QFile>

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

QStringList Nicks(const CBAccounts& accounts)
{
    QStringList nicks;
    // Account positions run from 1 to Count() inclusive, so an empty list gives an empty result.
    for (int position = 1; position <= accounts.Count(); ++position) {
        nicks << accounts.Items(position)->AccountNick();
    }
    return nicks;
}

QByteArray PreviousProjectFile(const QString& scratchFolder)
{
    TallivoxProject project;
    project.setCheckInterval(10);
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(QStringLiteral("previous"));
    project.Accounts().Add(account);
    const QString scratch = scratchFolder + QStringLiteral("/scratch.xml");
    // A failed save gives an empty array, which a caller can check before using the bytes as a
    // file.
    if (!project.SaveToXML(scratch)) {
        return {};
    }
    const QByteArray content = readFile(scratch);
    // The scratch file is removed once read, so the folder is left as it was and only the bytes
    // remain.
    QFile::remove(scratch);
    return content;
}
