#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CBAccount;
class CBAccounts;

// The user's share of each account's figures as the window's totals strip adds them up: each rounded to cents, a
// "today" figure only while the service day it was read on lasts, a pay-period figure only while its period does.
struct DayFigures {
    struct Row {
        std::shared_ptr<CBAccount> account;
        std::optional<double> today;
        std::optional<double> period;
    };

    static std::vector<Row> Rows(const CBAccounts& accounts, const QDateTime& now);
    // The sum of the rows' "today" figures.
    static double DayTotal(const std::vector<Row>& rows);
    static double DayTotal(const CBAccounts& accounts, const QDateTime& now) { return DayTotal(Rows(accounts, now)); }
};
