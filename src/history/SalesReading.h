#pragma once

#include <QDateTime>
#include <QString>

class CBAccount;

// One reading of an account's page as the sales history keeps it: the whole account's figures, with the share the
// user had in them at the time, so that a removed account or a changed share leaves the past as it was.
struct SalesReading {
    QDateTime readAt;
    // The account's credential key; the nickname stands in for it while the account has none yet.
    QString credentialKey;
    QString nick;
    double periodSales = 0;
    double daySales = 0;
    int serviceHour = 0;
    double sharePercent = 0;
    // Set by the history: the pay-period figure fell below the previous reading's, so a new pay period began.
    bool newPeriod = false;
    // The history's number for the account, given to the readings it reads back.
    qint64 accountId = 0;

    // The account's figures as the page reader has just stored them.
    static SalesReading of(const CBAccount& account, int serviceHour, const QDateTime& readAt);

    // The name under which the history keeps the account's readings.
    QString accountIdentity() const;
    // The same figures (the time and the service hour aside): such a reading is not stored again.
    bool repeats(const SalesReading& previous) const;
};
