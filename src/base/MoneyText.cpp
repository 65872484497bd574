#include "base/MoneyText.h"

#include <cmath>

QString MoneyText(double amount, const QLocale& locale)
{
    QLocale money = locale;
    money.setNumberOptions(money.numberOptions() & ~QLocale::OmitGroupSeparator);
    const QString digits = money.toString(std::abs(amount), 'f', 2);
    // An amount that rounds to nothing is shown without a sign, as no money is neither owed nor earned.
    const bool negative = amount < 0 && digits != money.toString(0.0, 'f', 2);
    return (negative ? money.negativeSign() : QString()) + QLatin1Char('$') + digits;
}
