#include "monitor/ServiceFigures.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<double> ReadServiceAmount(const QString& text)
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
        return std::nullopt;
    }
    bool ok = false;
    const double value = QLocale(QLocale::English, QLocale::UnitedStates).toDouble(number, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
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
