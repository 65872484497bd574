#include "history/SalesReading.h"

#include "model/CBAccount.h"

SalesReading SalesReading::of(const CBAccount& account, int serviceHour, const QDateTime& readAt)
{
    SalesReading reading;
    reading.readAt = readAt;
    reading.credentialKey = account.CredentialKey();
    reading.nick = account.AccountNick();
    reading.periodSales = account.LastPeriodSales();
    reading.daySales = account.LastDaySales();
    reading.serviceHour = serviceHour;
    reading.sharePercent = account.AccountPercentage();
    return reading;
}

QString SalesReading::accountIdentity() const
{
    // Keys are only given once the project has been saved with a keychain; until then the nickname, which the
    // editor keeps unique in any letter case, names the account.
    if (!credentialKey.isEmpty()) {
        return credentialKey;
    }
    return QStringLiteral("nick:") + nick.trimmed().toCaseFolded();
}

bool SalesReading::repeats(const SalesReading& previous) const
{
    // The figures come from the same page text each time, so equal figures are equal doubles.
    return nick == previous.nick && periodSales == previous.periodSales && daySales == previous.daySales &&
           sharePercent == previous.sharePercent;
}
