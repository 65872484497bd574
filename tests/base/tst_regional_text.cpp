/*
 * Checks the conversions in RegionalText under the default QLocale that each row sets: integers,
 * booleans, doubles and date-times, each read into a std::optional that is empty when the text
 * cannot be read. Writing and reading back are checked as a pair for numbers and dates. cleanup
 * restores the C locale after every test function, because QLocale::setDefault changes the whole
 * process.
 */
#include "base/RegionalText.h"

#include <QLocale>
#include <QTest>

class RegionalText : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void integerReadsLikeTheRegion_data();
    void integerReadsLikeTheRegion();
    void booleanReadsWordsAndNumbers_data();
    void booleanReadsWordsAndNumbers();
    void numberIsWrittenWithoutGroupingAndReadBack_data();
    void numberIsWrittenWithoutGroupingAndReadBack();
    void dateKeepsItsCenturyAndTime_data();
    void dateKeepsItsCenturyAndTime();
    void dateReadsTheRegionalForms_data();
    void dateReadsTheRegionalForms();
};

// Spaces around the text are ignored, and a regional decimal is rounded half to even: 2.5 gives 2,
// 3.5 gives 4, -2.5 gives -2 and 2.51 gives 3. de_DE "2,5" also gives 2. Empty or space-only text,
// trailing words and 2147483648, one past the qint32 maximum, give no value.
void RegionalText::integerReadsLikeTheRegion_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint32>>("expected");
    QTest::newRow("digits") << "en_US"
                            << "587" << std::optional<qint32>(587);
    QTest::newRow("spaces around") << "en_US"
                                   << "  25 " << std::optional<qint32>(25);
    QTest::newRow("negative") << "en_US"
                              << "-12" << std::optional<qint32>(-12);
    QTest::newRow("half rounds to even, down") << "en_US"
                                               << "2.5" << std::optional<qint32>(2);
    QTest::newRow("half rounds to even, up") << "en_US"
                                             << "3.5" << std::optional<qint32>(4);
    QTest::newRow("negative half") << "en_US"
                                   << "-2.5" << std::optional<qint32>(-2);
    QTest::newRow("fraction rounds to nearest") << "en_US"
                                                << "2.51" << std::optional<qint32>(3);
    QTest::newRow("regional decimal comma") << "de_DE"
                                            << "2,5" << std::optional<qint32>(2);
    QTest::newRow("word") << "en_US"
                          << "abc" << std::optional<qint32>();
    QTest::newRow("empty") << "en_US"
                           << "" << std::optional<qint32>();
    QTest::newRow("only spaces") << "en_US"
                                 << "   " << std::optional<qint32>();
    QTest::newRow("number and word") << "en_US"
                                     << "25 ports" << std::optional<qint32>();
    QTest::newRow("beyond 32 bits") << "en_US"
                                    << "2147483648" << std::optional<qint32>();
    QTest::newRow("largest") << "en_US"
                             << "2147483647" << std::optional<qint32>(2147483647);
}

void RegionalText::integerReadsLikeTheRegion()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(TextToInteger(text), expected);
}

// Words are matched without regard to case. A number reads as false only when it is zero, so -1, 1
// and 0.5 are all true. Other words and empty text give no value.
void RegionalText::booleanReadsWordsAndNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<bool>>("expected");
    QTest::newRow("True") << "True" << std::optional<bool>(true);
    QTest::newRow("false") << "false" << std::optional<bool>(false);
    QTest::newRow("TRUE") << "TRUE" << std::optional<bool>(true);
    QTest::newRow("-1") << "-1" << std::optional<bool>(true);
    QTest::newRow("0") << "0" << std::optional<bool>(false);
    QTest::newRow("1") << "1" << std::optional<bool>(true);
    QTest::newRow("0.5") << "0.5" << std::optional<bool>(true);
    QTest::newRow("spaces around") << " True " << std::optional<bool>(true);
    QTest::newRow("yes") << "yes" << std::optional<bool>();
    QTest::newRow("empty") << "" << std::optional<bool>();
}

void RegionalText::booleanReadsWordsAndNumbers()
{
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, expected);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCOMPARE(TextToBoolean(text), expected);
    QCOMPARE(BooleanToText(true), QStringLiteral("True"));
    QCOMPARE(BooleanToText(false), QStringLiteral("False"));
}

// Numbers are written without group separators, using the region's decimal sign and up to 15
// significant digits, so 0.1 + 0.2 is written "0.3". QCOMPARE on doubles is fuzzy, which lets
// "0.3" read back match 0.1 + 0.2.
void RegionalText::numberIsWrittenWithoutGroupingAndReadBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole, en_US") << "en_US" << 100.0 << "100";
    QTest::newRow("large, en_US") << "en_US" << 1234567.25 << "1234567.25";
    QTest::newRow("fraction, de_DE") << "de_DE" << 1234567.25 << "1234567,25";
    QTest::newRow("15 digits") << "en_US" << 0.1 + 0.2 << "0.3";
    QTest::newRow("negative, de_DE") << "de_DE" << -0.125 << "-0,125";
    QTest::newRow("zero") << "en_US" << 0.0 << "0";
    QTest::newRow("15 significant digits kept") << "en_US" << 123456789.123456 << "123456789.123456";
    QTest::newRow("C locale") << "C" << 98765.5 << "98765.5";
}

void RegionalText::numberIsWrittenWithoutGroupingAndReadBack()
{
    QFETCH(QString, locale);
    QFETCH(double, number);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(DoubleToText(number), text);
    const std::optional<double> back = TextToDouble(text);
    QVERIFY(back.has_value());
    QCOMPARE(*back, number);
    QCOMPARE(DoubleToText(*back), text);
    // A value beyond the double range gives no value rather than infinity.
    QVERIFY(!TextToDouble(QStringLiteral("1e400")).has_value());
    QVERIFY(!TextToDouble(QStringLiteral("twelve")).has_value());
}

// en_US writes month/day/year with a 12-hour time, and de_DE writes day.month.year with a 24-hour
// time. At midnight only the date is written, and the year always has four digits.
void RegionalText::dateKeepsItsCenturyAndTime_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    const QDateTime afternoon(QDate(2024, 3, 15), QTime(13, 45, 30));
    const QDateTime midnight(QDate(2024, 12, 1), QTime(0, 0));
    QTest::newRow("en_US with time") << "en_US" << afternoon << "3/15/2024 1:45:30 PM";
    QTest::newRow("en_US at midnight") << "en_US" << midnight << "12/1/2024";
    QTest::newRow("de_DE with time") << "de_DE" << afternoon << "15.03.2024 13:45:30";
    QTest::newRow("de_DE at midnight") << "de_DE" << midnight << "01.12.2024";
    QTest::newRow("first of 2008") << "en_US" << QDateTime(QDate(2008, 1, 1), QTime(0, 0)) << "1/1/2008";
}

void RegionalText::dateKeepsItsCenturyAndTime()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(DateTimeToText(when), text);
    QCOMPARE(TextToDateTime(text), std::optional<QDateTime>(when));
}

void RegionalText::dateReadsTheRegionalForms_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QDateTime>>("expected");
    const auto at = [](int y, int m, int d, QTime t = QTime(0, 0)) {
        return std::optional<QDateTime>(QDateTime(QDate(y, m, d), t));
    };
    // Two-digit years are placed by century: 24 reads as 2024 and 95 as 1995.
    QTest::newRow("two-digit year of this century") << "en_US"
                                                    << "3/15/24" << at(2024, 3, 15);
    QTest::newRow("two-digit year of the last century") << "en_US"
                                                        << "3/15/95" << at(1995, 3, 15);
    // ISO dates are read whatever the region.
    QTest::newRow("ISO") << "en_US"
                         << "2008-01-01" << at(2008, 1, 1);
    QTest::newRow("short time") << "en_US"
                                << "3/15/2024 1:45 PM" << at(2024, 3, 15, QTime(13, 45));
    QTest::newRow("de_DE two-digit year") << "de_DE"
                                          << "15.03.24" << at(2024, 3, 15);
    QTest::newRow("spaces around") << "de_DE"
                                   << " 15.03.2024 " << at(2024, 3, 15);
    QTest::newRow("not a date") << "en_US"
                                << "soon" << std::optional<QDateTime>();
    // 30 February does not exist, so the text is rejected rather than rolled into March.
    QTest::newRow("no such day") << "en_US"
                                 << "2/30/2024" << std::optional<QDateTime>();
    QTest::newRow("empty") << "en_US"
                           << "" << std::optional<QDateTime>();
    // A valid date followed by other words is rejected as a whole.
    QTest::newRow("date and junk") << "en_US"
                                   << "3/15/2024 later" << std::optional<QDateTime>();
}

void RegionalText::dateReadsTheRegionalForms()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<QDateTime>, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(TextToDateTime(text), expected);
}

QTEST_GUILESS_MAIN(RegionalText)
#include "tst_regional_text.moc"
