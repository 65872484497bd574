#pragma once

#include <QString>

#include <optional>

// The service writes its figures in its own fixed format, "$1,234.56" and "14", whatever the user's regional
// settings: reading them with the user's locale would misread them where the decimal separator is a comma.

// The largest amount the service's pages are believed: no vendor account sells more, and up to it every amount in
// cents keeps its exact value in the 15 significant digits the project file writes.
inline constexpr double kLargestServiceAmount = 1'000'000'000.0;

// What the text of an amount is: no number at all, a number no real page shows (beyond the largest amount, or finer
// than cents), or an amount.
enum class ServiceAmountKind { NotANumber, OutOfRange, Amount };

// An amount: spaces around it, an optional sign, an optional leading "$", "," between groups of digits and "."
// before the decimals, within the largest amount and in whole cents. Nothing when the text is no such amount.
std::optional<double> ReadServiceAmount(const QString& text);
ServiceAmountKind ServiceAmountKindOf(const QString& text);

// A whole number in the same format, rounded to the nearest integer (a half to the even one). Nothing when the
// text is no number or does not fit 16 bits.
std::optional<qint16> ReadServiceWholeNumber(const QString& text);
