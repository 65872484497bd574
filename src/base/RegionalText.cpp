#include "base/RegionalText.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

// The regional settings with digit grouping left out. Kept between calls (a project file holds thousands of
// numbers) and rebuilt when the default locale changes.
const QLocale& regional()
{
    thread_local QLocale base;
    thread_local QLocale withoutGrouping = [] {
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
        return locale;
    }();
    const QLocale current;
    if (current != base) {
        base = current;
        withoutGrouping = current;
        withoutGrouping.setNumberOptions(current.numberOptions() | QLocale::OmitGroupSeparator);
    }
    return withoutGrouping;
}

// Qt's long time formats end in the time zone ("h:mm:ss AP t"), which does not read back reliably; the program's
// times are local, so the zone is dropped. Quoted literals are left alone.
QString withoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        }
        if (!quoted && c == QLatin1Char('t')) {
            continue;
        }
        result += c;
    }
    result.replace(QLatin1String("()"), QString());
    return result.simplified();
}

// Qt's short dates of some regions (en_US "M/d/yy") hold a two-digit year.
QString withFourDigitYear(const QString& format)
{
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    QString result = format;
    result.replace(twoDigitYear, QStringLiteral("yyyy"));
    return result;
}

QString shortDateFormat()
{
    return withFourDigitYear(QLocale().dateFormat(QLocale::ShortFormat));
}

QString longTimeFormat()
{
    return withoutTimeZone(QLocale().timeFormat(QLocale::LongFormat));
}

bool hasTwoDigitYear(const QString& format)
{
    return format != withFourDigitYear(format);
}

std::optional<QDate> toDate(const QString& text, const QString& format)
{
    QDate date = QLocale().toDate(text, format);
    if (!date.isValid()) {
        return std::nullopt;
    }
    if (hasTwoDigitYear(format) && date.year() < 1930) {
        date = date.addYears(100);
    }
    return date;
}

std::optional<QTime> toTime(const QString& text, const QString& format)
{
    const QTime time = QLocale().toTime(text, format);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

QStringList dateFormats()
{
    const QLocale locale;
    QStringList formats{shortDateFormat(), locale.dateFormat(QLocale::ShortFormat),
                        locale.dateFormat(QLocale::LongFormat), QStringLiteral("yyyy-MM-dd")};
    formats.removeDuplicates();
    return formats;
}

QStringList timeFormats()
{
    const QLocale locale;
    QStringList formats{longTimeFormat(), withoutTimeZone(locale.timeFormat(QLocale::ShortFormat)),
                        QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};
    formats.removeDuplicates();
    return formats;
}

} // namespace

QString IntegerToText(qint64 lValue)
{
    return regional().toString(lValue);
}

std::optional<qint32> TextToInteger(const QString& text)
{
    const std::optional<double> number = TextToDouble(text);
    if (!number) {
        return std::nullopt;
    }
    // nearbyint rounds in the current mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(*number);
    if (rounded < double(std::numeric_limits<qint32>::min()) || rounded > double(std::numeric_limits<qint32>::max())) {
        return std::nullopt;
    }
    return qint32(rounded);
}

QString BooleanToText(bool bValue)
{
    return bValue ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<bool> TextToBoolean(const QString& text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    const std::optional<double> number = TextToDouble(word);
    if (!number) {
        return std::nullopt;
    }
    return *number != 0.0;
}

QString DoubleToText(double dValue)
{
    return regional().toString(dValue, 'g', 15);
}

std::optional<double> TextToDouble(const QString& text)
{
    bool ok = false;
    const double number = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> TextToCurrency(const QString& text)
{
    const QLocale locale;
    QString amount = text.trimmed();
    for (const QString& sign : {locale.currencySymbol(QLocale::CurrencySymbol),
                                locale.currencySymbol(QLocale::CurrencyIsoCode), QStringLiteral("$")}) {
        if (sign.isEmpty()) {
            continue;
        }
        const qsizetype at = amount.indexOf(sign);
        if (at >= 0) {
            amount.remove(at, sign.size());
            break;
        }
    }
    const std::optional<double> number = TextToDouble(amount);
    // The largest amount of a 64-bit count of ten-thousandths.
    constexpr double kLargest = 922337203685477.5807;
    if (!number || std::fabs(*number) > kLargest) {
        return std::nullopt;
    }
    return number;
}

QString DateTimeToText(const QDateTime& dValue)
{
    const QLocale locale;
    QString text = locale.toString(dValue.date(), shortDateFormat());
    if (dValue.time() != QTime(0, 0)) {
        text += QLatin1Char(' ') + locale.toString(dValue.time(), longTimeFormat());
    }
    return text;
}

std::optional<QDateTime> TextToDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const QStringList dates = dateFormats();
    for (const QString& dateFormat : dates) {
        if (const std::optional<QDate> date = toDate(trimmed, dateFormat)) {
            return QDateTime(*date, QTime(0, 0));
        }
    }
    // A date followed by a time: the date part is the text up to a space that leaves a readable time after it.
    for (qsizetype space = trimmed.indexOf(QLatin1Char(' ')); space > 0;
         space = trimmed.indexOf(QLatin1Char(' '), space + 1)) {
        const QString datePart = trimmed.left(space);
        const QString timePart = trimmed.mid(space + 1).trimmed();
        for (const QString& dateFormat : dates) {
            const std::optional<QDate> date = toDate(datePart, dateFormat);
            if (!date) {
                continue;
            }
            for (const QString& timeFormat : timeFormats()) {
                if (const std::optional<QTime> time = toTime(timePart, timeFormat)) {
                    return QDateTime(*date, *time);
                }
            }
        }
    }
    return std::nullopt;
}

QString MomentText(const QDateTime& moment, const QDateTime& today)
{
    const QLocale locale;
    const bool sameDay = moment.date() == today.date();
    // The C locale has no clock of its own, and its short time carries seconds: hours and minutes as ISO writes them.
    if (locale.language() == QLocale::C) {
        return moment.toString(sameDay ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return sameDay ? locale.toString(moment.time(), QLocale::ShortFormat)
                   : locale.toString(moment, QLocale::ShortFormat);
}
