// The history window's ranges without the window: the first day of each, ending today.

#include "history/HistoryRange.h"

#include <QDateTime>
#include <QTest>

// Lets the Range enum be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(HistoryRange::Range)

class HistoryRangeTest : public QObject {
    Q_OBJECT

private slots:
    void eachRangeBeginsOnItsDay_data();
    void eachRangeBeginsOnItsDay();
};

void HistoryRangeTest::eachRangeBeginsOnItsDay_data()
{
    QTest::addColumn<HistoryRange::Range>("range");
    QTest::addColumn<QDateTime>("periodStart"); // invalid: none known
    QTest::addColumn<QDate>("first");

    using R = HistoryRange::Range;
    // Every range ends on 13 December 2026 and counts that day. Seven days therefore start six
    // days back, on the 7th.
    const QDate today(2026, 12, 13);
    QTest::newRow("7 days") << R::Last7Days << QDateTime() << QDate(2026, 12, 7);
    // Thirty days counting today reach back 29 days, to 14 November.
    QTest::newRow("30 days") << R::Last30Days << QDateTime() << QDate(2026, 11, 14);
    // Eighty-nine days before 13 December, through November's 30 and October's 31, is 15
    // September.
    QTest::newRow("90 days, across a month and a leap-free February")
        << R::Last90Days << QDateTime() << QDate(2026, 9, 15);
    QTest::newRow("7 days, a period start changes nothing")
        << R::Last7Days << QDateTime(QDate(2026, 12, 10), QTime(9, 0)) << QDate(2026, 12, 7);
    QTest::newRow("pay period: its first day")
        << R::CurrentPayPeriod << QDateTime(QDate(2026, 12, 8), QTime(10, 0)) << QDate(2026, 12, 8);
    QTest::newRow("pay period that began late yesterday")
        << R::CurrentPayPeriod << QDateTime(QDate(2026, 12, 12), QTime(23, 59)) << QDate(2026, 12, 12);
    // A clock set back, or a reading from a later day: never an empty range.
    QTest::newRow("pay period starting after today")
        << R::CurrentPayPeriod << QDateTime(QDate(2026, 12, 20), QTime(9, 0)) << today;
    QTest::newRow("pay period unknown: today alone") << R::CurrentPayPeriod << QDateTime() << today;
}

void HistoryRangeTest::eachRangeBeginsOnItsDay()
{
    QFETCH(HistoryRange::Range, range);
    QFETCH(QDateTime, periodStart);
    QFETCH(QDate, first);

    // An invalid QDateTime in the data row stands for no known period start, passed as nullopt.
    const std::optional<QDateTime> start = periodStart.isValid() ? std::optional(periodStart) : std::nullopt;
    QCOMPARE(HistoryRange::firstDay(range, QDate(2026, 12, 13), start), first);
}

QTEST_GUILESS_MAIN(HistoryRangeTest)
#include "tst_history_range.moc"
