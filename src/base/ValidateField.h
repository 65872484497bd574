#pragma once

#include <QString>

// The kinds of value a typed field may be required to hold; any other code means plain text.
enum ValidateFieldKind : int {
    kFieldDate = 2,
    kFieldNumber = 3,
    kFieldEmail = 4,
    kFieldCurrency = 6,
};

// The bound that stands for "no bound".
inline constexpr double kNoBound = -1111.11;

// The one rule by which a typed text is checked before it is stored: not blank when required (spaces alone count as
// blank), at least `minLength` characters, at most `maxLength` when that is above 0, then the test of its kind. A
// number must also lie within MinValue and MaxValue, both inclusive, a bound of kNoBound meaning none. Conversions
// follow the regional settings (RegionalText.h). It changes nothing.
bool ValidateField(const QString& text, bool required, int kind, int minLength, int maxLength,
                   double MinValue = kNoBound, double MaxValue = kNoBound);
