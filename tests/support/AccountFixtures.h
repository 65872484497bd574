#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class CBAccount;
class CBAccounts;
class TallivoxProject;

// Appends an account whose login and password are made from its nickname ("<nick>-login", "<nick>-pw").
std::shared_ptr<CBAccount> AddAccount(TallivoxProject& project, const QString& nick, double percentage = 100,
                                      double lastPeriodSales = 0, const QString& notifyEmails = QString());

// The accounts' nicknames, in position order.
QStringList Nicks(const CBAccounts& accounts);

// The bytes of a project file as an earlier run left it: one account, "previous", and a check interval of 10.
// `scratchFolder` takes the file for a moment.
QByteArray PreviousProjectFile(const QString& scratchFolder);
