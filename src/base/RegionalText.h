#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The texts of numbers, booleans and dates in the user's regional settings (the default QLocale), as the project
// file stores them and as the user types them. Each reader gives nothing for a text that is not of its kind.
//
// The writers avoid Qt's defaults where those would not read back: numbers keep 15 significant digits and no digit
// grouping, and dates keep a four-digit year (Qt's en_US short date has two, which reads 2024 back as 1924).

// Decimal digits, a minus sign in front of a negative number; no grouping.
QString IntegerToText(qint64 lValue);
// Spaces around the number are allowed; a fraction is rounded to the nearest integer, a half to the even one.
// Nothing when the text is not a number or the result does not fit 32 bits.
std::optional<qint32> TextToInteger(const QString& text);

// "True" or "False".
QString BooleanToText(bool bValue);
// "True" or "False" in any letter case, or a number: 0 is false, any other number true.
std::optional<bool> TextToBoolean(const QString& text);

// At most 15 significant digits, the regional decimal separator, no grouping; a whole number has no decimal part.
QString DoubleToText(double dValue);
// Surrounding spaces, a sign, the regional decimal separator and an exponent are accepted. Nothing for a text that
// is not a finite number.
std::optional<double> TextToDouble(const QString& text);

// A number as above, which may also carry the regional currency sign and digit grouping; within the range of a
// 64-bit amount of ten-thousandths.
std::optional<double> TextToCurrency(const QString& text);

// The short date with a four-digit year, then a space and the long time when the time is not midnight. The long
// time is written without its time zone: the program's dates are local times.
QString DateTimeToText(const QDateTime& dValue);
// For the user to read, not to store: the time in the regional short form ("4:42 PM" in en_US, "16:42" in de_DE),
// with the short date in front when `moment` is not on the day of `today`. In the C locale "16:42" and
// "2026-12-14 16:42".
QString MomentText(const QDateTime& moment, const QDateTime& today);
// The form above, the short date alone, the regional short and long dates with or without a time, and the ISO form
// "yyyy-MM-dd". A two-digit year lies in 1930 to 2029.
std::optional<QDateTime> TextToDateTime(const QString& text);
