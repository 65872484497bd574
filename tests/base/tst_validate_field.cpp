/*
 * Checks ValidateField, which takes a field's text, whether the field is required, a kind number,
 * length limits and value bounds, and returns whether the text passes. A data-driven test sends
 * every row of the table through one call and compares the result with the row's expectation. A
 * second test switches the default locale to German to show that numbers, currency and dates are
 * read by the default locale's rules. The default locale is fixed to US English first, so the
 * table's separators and date order mean the same on any machine.
 */
#include "base/ValidateField.h"

#include <QLocale>
#include <QTest>

class ValidateFieldRule : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, because rows such as "3/15/2024" and "$1,234.50" only pass under
    // US rules and the machine's own locale must not decide them.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void fieldPassesOnlyEveryTest_data();
    void fieldPassesOnlyEveryTest();
    void numberFollowsTheRegionalDecimalSeparator();
};

void ValidateFieldRule::fieldPassesOnlyEveryTest_data()
{
    // The column order matches ValidateField's parameter order, because the test function passes
    // the values straight through.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("required");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<bool>("passes");

    // Blank and length.
    QTest::newRow("three spaces, required") << "   " << true << 1 << 0 << 0 << kNoBound << kNoBound << false;
    // Three spaces count as blank, so a required field fails on them while a field that is not
    // required passes.
    QTest::newRow("three spaces, not required") << "   " << false << 1 << 3 << 0 << kNoBound << kNoBound << true;
    QTest::newRow("empty, not required") << "" << false << 1 << 0 << 0 << kNoBound << kNoBound << true;
    // A tab alone is not treated as blank, so a required field holding only a tab passes.
    QTest::newRow("tab is not blank") << "\t" << true << 1 << 0 << 0 << kNoBound << kNoBound << true;
    QTest::newRow("shorter than the minimum") << "ab" << true << 1 << 3 << 50 << kNoBound << kNoBound << false;
    // Length is measured on the text as typed: " ab " counts 4 and meets a minimum and maximum of
    // 4, so surrounding spaces are not trimmed first.
    QTest::newRow("spaces count for length") << " ab " << true << 1 << 4 << 4 << kNoBound << kNoBound << true;
    QTest::newRow("longer than the maximum") << "abcd" << true << 1 << 0 << 3 << kNoBound << kNoBound << false;
    // A maximum length of 0 sets no upper limit, as does the negative one below, so 500 characters
    // pass.
    QTest::newRow("maximum 0 takes any length")
        << QString(500, QLatin1Char('x')) << true << 1 << 0 << 0 << kNoBound << kNoBound << true;
    QTest::newRow("negative maximum takes any length")
        << "abcdef" << true << 1 << 0 << -1 << kNoBound << kNoBound << true;

    // Numbers: the refresh interval, the percentage and the port calls.
    QTest::newRow("empty number, not required") << "" << false << 3 << 0 << 0 << kNoBound << kNoBound << false;
    // Unlike the text rows, an empty number fails even when it is not required. The number rows
    // still apply a maximum length of 3: "300" has three characters and a value inside 0..300, so
    // it passes, while "301" fails on its value alone.
    QTest::newRow("interval 0") << "0" << true << 3 << 0 << 3 << 0.0 << 300.0 << true;
    QTest::newRow("interval 300") << "300" << true << 3 << 0 << 3 << 0.0 << 300.0 << true;
    QTest::newRow("interval 301") << "301" << true << 3 << 0 << 3 << 0.0 << 300.0 << false;
    QTest::newRow("interval -1") << "-1" << true << 3 << 0 << 3 << 0.0 << 300.0 << false;
    QTest::newRow("percentage 1") << "1" << true << 3 << 1 << 3 << 1.0 << 100.0 << true;
    QTest::newRow("percentage 100") << "100" << true << 3 << 1 << 3 << 1.0 << 100.0 << true;
    QTest::newRow("percentage 0") << "0" << true << 3 << 1 << 3 << 1.0 << 100.0 << false;
    QTest::newRow("percentage 101") << "101" << true << 3 << 1 << 3 << 1.0 << 100.0 << false;
    // "1.5" is three characters and 1.5 lies inside 1..100, so a fraction passes wherever the
    // bounds allow it.
    QTest::newRow("percentage 1.5") << "1.5" << true << 3 << 1 << 3 << 1.0 << 100.0 << true;
    // With length limits of 0 and 0, only the bounds 1..32767 decide here. Both bounds are
    // inclusive: 32767 passes and 32768 fails.
    QTest::newRow("port 32767") << "32767" << true << 3 << 0 << 0 << 1.0 << 32767.0 << true;
    QTest::newRow("port 32768") << "32768" << true << 3 << 0 << 0 << 1.0 << 32767.0 << false;
    QTest::newRow("port 0") << "0" << true << 3 << 0 << 0 << 1.0 << 32767.0 << false;
    QTest::newRow("port letters") << "smtp" << true << 3 << 0 << 0 << 1.0 << 32767.0 << false;
    // Surrounding spaces and a leading plus sign are accepted for numbers, so " +25 " reads as 25.
    QTest::newRow("number with spaces and sign") << " +25 " << true << 3 << 0 << 0 << 1.0 << 32767.0 << true;
    // Exponent notation is read: 2.5e2 is 250, which lies inside 1..300.
    QTest::newRow("number with exponent") << "2.5e2" << true << 3 << 0 << 0 << 1.0 << 300.0 << true;
    // 1e400 cannot be held in a double, so it fails even with no bounds set.
    QTest::newRow("number out of range") << "1e400" << true << 3 << 0 << 0 << kNoBound << kNoBound << false;
    QTest::newRow("no bounds") << "-99999" << true << 3 << 0 << 0 << kNoBound << kNoBound << true;
    // With kNoBound as the lower bound, no lower limit is checked, so -5000 passes under an upper
    // bound of 0. The next row shows that -1111.1, a nearby but different value, works as an
    // ordinary bound and rejects -5000.
    QTest::newRow("bound of -1111.11 is none") << "-5000" << true << 3 << 0 << 0 << kNoBound << 0.0 << true;
    QTest::newRow("bound near -1111.11 is a bound") << "-5000" << true << 3 << 0 << 0 << -1111.1 << 0.0 << false;

    // E-mail pattern.
    QTest::newRow("e-mail a@b.c") << "a@b.c" << true << 4 << 0 << 0 << kNoBound << kNoBound << true;
    // The e-mail rows need something before the @, a point after it, something between the @ and
    // the point, and something after the point.
    QTest::newRow("e-mail nothing before @") << "@b.c" << true << 4 << 0 << 0 << kNoBound << kNoBound << false;
    QTest::newRow("e-mail no point after @") << "a.b@c" << true << 4 << 0 << 0 << kNoBound << kNoBound << false;
    QTest::newRow("e-mail nothing between @ and point")
        << "a@.c" << true << 4 << 0 << 0 << kNoBound << kNoBound << false;
    QTest::newRow("e-mail nothing after point") << "a@b." << true << 4 << 0 << 0 << kNoBound << kNoBound << false;
    // The table expects a text with a line break before the @ to pass.
    QTest::newRow("e-mail with a line break") << "a\n@b.c" << true << 4 << 0 << 0 << kNoBound << kNoBound << true;

    // Dates and currency.
    QTest::newRow("date") << "3/15/2024" << true << 2 << 0 << 0 << kNoBound << kNoBound << true;
    // A date followed by a time in the locale's format is still accepted as a date.
    QTest::newRow("date with time") << "3/15/2024 1:45:30 PM" << true << 2 << 0 << 0 << kNoBound << kNoBound << true;
    QTest::newRow("not a date") << "tomorrow" << true << 2 << 0 << 0 << kNoBound << kNoBound << false;
    // Currency accepts the locale's symbol and group separators as well as a bare number.
    QTest::newRow("currency with sign and grouping")
        << "$1,234.50" << true << 6 << 0 << 0 << kNoBound << kNoBound << true;
    QTest::newRow("currency plain") << "12" << true << 6 << 0 << 0 << kNoBound << kNoBound << true;
    QTest::newRow("not currency") << "lots" << true << 6 << 0 << 0 << kNoBound << kNoBound << false;

    // Other kinds test nothing more.
    QTest::newRow("kind 1 takes anything") << "anything" << true << 1 << 3 << 50 << kNoBound << kNoBound << true;
    // With limits of 0 and 0, a single character passes, so kind 5 adds no check of its own.
    QTest::newRow("kind 5 takes anything") << "x" << true << 5 << 0 << 0 << kNoBound << kNoBound << true;
}

void ValidateFieldRule::fieldPassesOnlyEveryTest()
{
    QFETCH(QString, text);
    QFETCH(bool, required);
    QFETCH(int, kind);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(bool, passes);
    // Passes the row's values in parameter order; rows that want no value limit carry kNoBound in
    // the bound columns.
    QCOMPARE(ValidateField(text, required, kind, minLength, maxLength, minValue, maxValue), passes);
}

void ValidateFieldRule::numberFollowsTheRegionalDecimalSeparator()
{
    // German uses a comma for decimals, so "1,5" is one and a half and passes 1..100, while "0,5"
    // falls below the minimum of 1.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QVERIFY(ValidateField(QStringLiteral("1,5"), true, kFieldNumber, 1, 3, 1, 100));
    QVERIFY(!ValidateField(QStringLiteral("0,5"), true, kFieldNumber, 1, 3, 1, 100));
    // The currency and date calls leave out the value bounds. The currency text carries German
    // grouping and a trailing euro sign, and the date is written day.month.year.
    QVERIFY(ValidateField(QStringLiteral("1.234,50 €"), true, kFieldCurrency, 0, 0));
    QVERIFY(ValidateField(QStringLiteral("15.03.2024"), true, kFieldDate, 0, 0));
    // Puts back the default locale set in initTestCase.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

QTEST_GUILESS_MAIN(ValidateFieldRule)
#include "tst_validate_field.moc"
