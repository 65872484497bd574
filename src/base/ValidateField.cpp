/*
 * Checks a typed text in a fixed order (presence, then length, then its kind) and stops at the
 * first test that fails; the currency, date and number tests are the RegionalText readers
 * themselves.
 */
#include "base/ValidateField.h"

#include "base/RegionalText.h"

#include <QRegularExpression>

namespace {

bool isBlank(const QString& text)
{
    // Only the space character counts: an empty text is blank, but a tab is not.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ')) {
            return false;
        }
    }
    return true;
}

// "?*@?*.?*": a character, anything, "@", a character, anything, ".", a character, anything.
bool looksLikeEmail(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A.+@.+\\..+\\z"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(text).hasMatch();
}

bool withinBounds(double number, double MinValue, double MaxValue)
{
    // The sentinel is compared exactly, as it is passed.
    if (MinValue != kNoBound && number < MinValue) {
        return false;
    }
    if (MaxValue != kNoBound && number > MaxValue) {
        return false;
    }
    return true;
}

} // namespace

bool ValidateField(const QString& text, bool required, int kind, int minLength, int maxLength, double MinValue,
                   double MaxValue)
{
    if (required && isBlank(text)) {
        return false;
    }
    // Lengths are QString sizes in UTF-16 units, so a character beyond U+FFFF counts as two.
    if (text.size() < minLength) {
        return false;
    }
    // A maxLength of 0 or less means no upper limit.
    if (maxLength > 0 && text.size() > maxLength) {
        return false;
    }
    switch (kind) {
    case kFieldCurrency:
        return TextToCurrency(text).has_value();
    case kFieldDate:
        return TextToDateTime(text).has_value();
    case kFieldEmail:
        return looksLikeEmail(text);
    case kFieldNumber: {
        const std::optional<double> number = TextToDouble(text);
        return number && withinBounds(*number, MinValue, MaxValue);
    }
    default:
        return true;
    }
}
