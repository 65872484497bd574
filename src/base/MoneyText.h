#pragma once

#include <QLocale>
#include <QString>

// An amount as the sales display shows it: "$", the whole part grouped by threes with the locale's separator, the
// locale's decimal separator and two decimals; a negative amount has its minus in front of the "$" ("-$12.50").
// The display's three money patterns all come out this way. Grouping is kept even in the C locale, whose number
// options leave it out.
QString MoneyText(double amount, const QLocale& locale = QLocale());
