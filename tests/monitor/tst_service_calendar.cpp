// The service's day and pay period, on which the display decides whether a stored figure is still today's and
// still the current period's.

#include "monitor/ServiceCalendar.h"

#include <QTest>
#include <QTimeZone>

namespace {

QDateTime Pacific(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone("America/Los_Angeles"));
}

} // namespace

class ServiceCalendarTest : public QObject {
    Q_OBJECT

private slots:
    void todaysFigureHoldsOnTheServiceDayOnly_data();
    void todaysFigureHoldsOnTheServiceDayOnly();
    void periodFigureHoldsUntilWednesdaysMidnight_data();
    void periodFigureHoldsUntilWednesdaysMidnight();
};

void ServiceCalendarTest::todaysFigureHoldsOnTheServiceDayOnly_data()
{
    QTest::addColumn<QDateTime>("readAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("holds");
    QTest::newRow("same Pacific day") << Pacific(12, 9, 0, 5) << Pacific(12, 9, 23, 59) << true;
    QTest::newRow("after Pacific midnight") << Pacific(12, 9, 23, 59) << Pacific(12, 10, 0, 0) << false;
    // 07:30 UTC on the 10th is still the 9th in California: a user in Europe has passed midnight, the service not.
    QTest::newRow("user's midnight is not the service's")
        << Pacific(12, 9, 15) << QDateTime(QDate(2026, 12, 10), QTime(7, 30), Qt::UTC) << true;
    QTest::newRow("summer time") << Pacific(7, 1, 23, 30) << QDateTime(QDate(2026, 7, 2), QTime(6, 45), Qt::UTC)
                                 << true;
    QTest::newRow("summer time, past midnight")
        << Pacific(7, 1, 23, 30) << QDateTime(QDate(2026, 7, 2), QTime(7, 15), Qt::UTC) << false;
    QTest::newRow("never read") << QDateTime() << Pacific(12, 9, 12) << true;
}

void ServiceCalendarTest::todaysFigureHoldsOnTheServiceDayOnly()
{
    QFETCH(QDateTime, readAt);
    QFETCH(QDateTime, now);
    QFETCH(bool, holds);
    QCOMPARE(TodaysFigureHolds(readAt, now), holds);
}

void ServiceCalendarTest::periodFigureHoldsUntilWednesdaysMidnight_data()
{
    // 2026-12-09 is a Wednesday.
    QTest::addColumn<QDateTime>("readAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("holds");
    QTest::newRow("Tuesday night, a minute before the end") << Pacific(12, 8, 23, 58) << Pacific(12, 8, 23, 59) << true;
    QTest::newRow("Tuesday night, at the end") << Pacific(12, 8, 23, 58) << Pacific(12, 9, 0, 0) << false;
    QTest::newRow("Wednesday, the week after") << Pacific(12, 9, 0, 0) << Pacific(12, 15, 23, 59) << true;
    QTest::newRow("Wednesday, a week on") << Pacific(12, 9, 0, 0) << Pacific(12, 16, 0, 0) << false;
    QTest::newRow("Saturday to Monday") << Pacific(12, 12, 10) << Pacific(12, 14, 10) << true;
    QTest::newRow("never read") << QDateTime() << Pacific(12, 9, 12) << true;
}

void ServiceCalendarTest::periodFigureHoldsUntilWednesdaysMidnight()
{
    QFETCH(QDateTime, readAt);
    QFETCH(QDateTime, now);
    QFETCH(bool, holds);
    QCOMPARE(PeriodFigureHolds(readAt, now), holds);
}

QTEST_GUILESS_MAIN(ServiceCalendarTest)
#include "tst_service_calendar.moc"
