#include "monitor/ServiceFigures.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Reading {
    ServiceAmountKind kind = ServiceAmountKind::NotANumber;
    double value = 0;
};

Reading readAmount(const QString& text)
{
    QString number = text.trimmed();
    bool negative = false;
    if (number.startsWith(QLatin1Char('-'))) {
        negative = true;
        number = number.mid(1).trimmed();
    }
    if (number.startsWith(QLatin1Char('$'))) {
        number = number.mid(1).trimmed();
    }
    if (!negative && number.startsWith(QLatin1Char('-'))) {
        negative = true;
        number = number.mid(1);
    }
    // Only digits and the service's two separators: the locale's parser would also take words such as "inf".
    if (number.isEmpty() || !number.front().isDigit() || std::any_of(number.cbegin(), number.cend(), [](QChar c) {
            return !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char('.');
        })) {
        return {};
    }
    bool ok = false;
    const double value = QLocale(QLocale::English, QLocale::UnitedStates).toDouble(number, &ok);
    if (!ok) {
        // Digits beyond any double still make a number, only not one a page of the service would show.
        return {ServiceAmountKind::OutOfRange, 0};
    }
    // Anything after the cents must be zeros: an amount finer than a cent is no amount of money.
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const bool wholeCents = point < 0 || std::all_of(number.cbegin() + std::min(point + 3, number.size()),
                                                     number.cend(), [](QChar c) { return c == QLatin1Char('0'); });
    if (!std::isfinite(value) || value > kLargestServiceAmount || !wholeCents) {
        return {ServiceAmountKind::OutOfRange, 0};
    }
    return {ServiceAmountKind::Amount, negative ? -value : value};
}

} // namespace

std::optional<double> ReadServiceAmount(const QString& text)
{
    const Reading reading = readAmount(text);
    return reading.kind == ServiceAmountKind::Amount ? std::optional<double>(reading.value) : std::nullopt;
}

ServiceAmountKind ServiceAmountKindOf(const QString& text)
{
    return readAmount(text).kind;
}

std::optional<qint16> ReadServiceWholeNumber(const QString& text)
{
    const std::optional<double> value = ReadServiceAmount(text);
    if (!value) {
        return std::nullopt;
    }
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max()) {
        return std::nullopt;
    }
    return static_cast<qint16>(rounded);
}
