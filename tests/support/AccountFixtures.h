#pragma once

#include <QString>

#include <memory>

class CBAccount;
class TallivoxProject;

// Appends an account whose login and password are made from its nickname ("<nick>-login", "<nick>-pw").
std::shared_ptr<CBAccount> AddAccount(TallivoxProject& project, const QString& nick, double percentage = 100,
                                      double lastPeriodSales = 0, const QString& notifyEmails = QString());
