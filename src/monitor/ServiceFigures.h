#pragma once

#include <QString>

#include <optional>

// The service writes its figures in its own fixed format, "$1,234.56" and "14", whatever the user's regional
// settings: reading them with the user's locale would misread them where the decimal separator is a comma.

// An amount: spaces around it, an optional sign, an optional leading "$", "," between groups of digits and "."
// before the decimals. Nothing when the text is no such number.
std::optional<double> ReadServiceAmount(const QString& text);

// A whole number in the same format, rounded to the nearest integer (a half to the even one). Nothing when the
// text is no number or does not fit 16 bits.
std::optional<qint16> ReadServiceWholeNumber(const QString& text);
