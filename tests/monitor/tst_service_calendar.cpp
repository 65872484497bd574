// The service's day and pay period, on which the display decides whether a stored figure is still today's and
// still the current period's.

#include "monitor/ServiceCalendar.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Builds a 2026 time on the service's Pacific wall clock. December rows fall in standard time
// (UTC−8) and July rows in summer time (UTC−7), which is what the UTC rows below are measured
// against.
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
    void dayAndHourArePacificWhateverTheUsersZone_data();
    void dayAndHourArePacificWhateverTheUsersZone();
    void payPeriodsBeginOnWednesdays_data();
    void payPeriodsBeginOnWednesdays();
};

void ServiceCalendarTest::todaysFigureHoldsOnTheServiceDayOnly_data()
{
    QTest::addColumn<QDateTime>("readAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("holds");
    QTest::newRow("same Pacific day") << Pacific(12, 9, 0, 5) << Pacific(12, 9, 23, 59) << true;
    // One minute apart but across Pacific midnight, so a figure read on the 9th no longer holds at
    // the first instant of the 10th.
    QTest::newRow("after Pacific midnight") << Pacific(12, 9, 23, 59) << Pacific(12, 10, 0, 0) << false;
    // 07:30 UTC on the 10th is still the 9th in California: a user in Europe has passed midnight, the service not.
    QTest::newRow("user's midnight is not the service's")
        << Pacific(12, 9, 15) << QDateTime(QDate(2026, 12, 10), QTime(7, 30), Qt::UTC) << true;
    // In July the offset is seven hours: 06:45 UTC on the 2nd is 23:45 on the 1st in California,
    // the same service day as the 23:30 reading.
    QTest::newRow("summer time") << Pacific(7, 1, 23, 30) << QDateTime(QDate(2026, 7, 2), QTime(6, 45), Qt::UTC)
                                 << true;
    // 07:15 UTC on the 2nd is 00:15 Pacific on the 2nd, past the service's midnight, so the
    // reading of the 1st lapses.
    QTest::newRow("summer time, past midnight")
        << Pacific(7, 1, 23, 30) << QDateTime(QDate(2026, 7, 2), QTime(7, 15), Qt::UTC) << false;
    // A null readAt, for a figure never read, is expected to hold rather than count as stale.
    QTest::newRow("never read") << QDateTime() << Pacific(12, 9, 12) << true;
}

void ServiceCalendarTest::todaysFigureHoldsOnTheServiceDayOnly()
{
    QFETCH(QDateTime, readAt);
    QFETCH(QDateTime, now);
    QFETCH(bool, holds);
    QCOMPARE(ServiceCalendar::TodaysFigureHolds(readAt, now), holds);
}

void ServiceCalendarTest::periodFigureHoldsUntilWednesdaysMidnight_data()
{
    // 2026-12-09 is a Wednesday.
    QTest::addColumn<QDateTime>("readAt");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("holds");
    QTest::newRow("Tuesday night, a minute before the end") << Pacific(12, 8, 23, 58) << Pacific(12, 8, 23, 59) << true;
    // The boundary instant, Wednesday 00:00 Pacific, already belongs to the next period.
    QTest::newRow("Tuesday night, at the end") << Pacific(12, 8, 23, 58) << Pacific(12, 9, 0, 0) << false;
    // A reading at the period's first instant holds through its last minute, Tuesday the 15th at
    // 23:59.
    QTest::newRow("Wednesday, the week after") << Pacific(12, 9, 0, 0) << Pacific(12, 15, 23, 59) << true;
    QTest::newRow("Wednesday, a week on") << Pacific(12, 9, 0, 0) << Pacific(12, 16, 0, 0) << false;
    // Saturday and Monday lie in the same Wednesday-to-Tuesday week.
    QTest::newRow("Saturday to Monday") << Pacific(12, 12, 10) << Pacific(12, 14, 10) << true;
    QTest::newRow("never read") << QDateTime() << Pacific(12, 9, 12) << true;
}

void ServiceCalendarTest::periodFigureHoldsUntilWednesdaysMidnight()
{
    QFETCH(QDateTime, readAt);
    QFETCH(QDateTime, now);
    QFETCH(bool, holds);
    QCOMPARE(ServiceCalendar::PeriodFigureHolds(readAt, now), holds);
}

void ServiceCalendarTest::dayAndHourArePacificWhateverTheUsersZone_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("hour");
    const QTimeZone berlin("Europe/Berlin");
    // Berlin's Wednesday 01:30 is still Tuesday 16:30 at the service.
    QTest::newRow("Berlin past midnight")
        << QDateTime(QDate(2026, 12, 16), QTime(1, 30), berlin) << QDate(2026, 12, 15) << 16;
    // 08:00 UTC in December is exactly 00:00 PST, so the day turns to the 16th and the hour reads
    // 0.
    QTest::newRow("UTC 08:00, Pacific midnight")
        << QDateTime(QDate(2026, 12, 16), QTime(8, 0), QTimeZone::utc()) << QDate(2026, 12, 16) << 0;
    // 06:59 UTC on 1 July is 23:59 PDT on 30 June: the seven-hour summer offset moves both the day
    // and the hour back across midnight.
    QTest::newRow("summer time") << QDateTime(QDate(2026, 7, 1), QTime(6, 59), QTimeZone::utc()) << QDate(2026, 6, 30)
                                 << 23;
}

void ServiceCalendarTest::dayAndHourArePacificWhateverTheUsersZone()
{
    QFETCH(QDateTime, now);
    QFETCH(QDate, day);
    QFETCH(int, hour);
    QCOMPARE(ServiceCalendar::Today(now), day);
    QCOMPARE(ServiceCalendar::Hour(now), hour);
}

void ServiceCalendarTest::payPeriodsBeginOnWednesdays_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("weekly");
    QTest::addColumn<QDate>("periodStart");
    QTest::addColumn<QDate>("first");
    // Without a start of its own, fortnights run from Wednesday 7 January 2026: one began on 9 December.
    QTest::newRow("weekly, a Tuesday") << QDate(2026, 12, 15) << true << QDate() << QDate(2026, 12, 9);
    // A weekly period starts on the Wednesday on or before today, so a Wednesday is its own start.
    QTest::newRow("weekly, the Wednesday") << QDate(2026, 12, 16) << true << QDate() << QDate(2026, 12, 16);
    // 7 January and 9 December are 336 days apart, 12 fortnights, so 9 December opens a fortnight
    // and the 16th is only its second Wednesday.
    QTest::newRow("fortnight, its second Wednesday") << QDate(2026, 12, 16) << false << QDate() << QDate(2026, 12, 9);
    // The 22nd is 13 days after the 9th, the fortnight's last day; the 23rd, 14 days on, opens the
    // next one.
    QTest::newRow("fortnight, its last day") << QDate(2026, 12, 22) << false << QDate() << QDate(2026, 12, 9);
    QTest::newRow("fortnight, its first day") << QDate(2026, 12, 23) << false << QDate() << QDate(2026, 12, 23);
    // The user's own start shifts the fortnights by a week; any day of its week names it.
    QTest::newRow("own start") << QDate(2026, 12, 15) << false << QDate(2026, 12, 3) << QDate(2026, 12, 2);
}

void ServiceCalendarTest::payPeriodsBeginOnWednesdays()
{
    QFETCH(QDate, today);
    QFETCH(bool, weekly);
    QFETCH(QDate, periodStart);
    QFETCH(QDate, first);
    // A null periodStart keeps the default fortnights. A valid one counts from the Wednesday of
    // its week: 3 December gives 2 December, and the 15th is 13 days after that, so its period
    // began on the 2nd.
    QCOMPARE(ServiceCalendar::PayPeriodStart(today, weekly, periodStart), first);
}

QTEST_GUILESS_MAIN(ServiceCalendarTest)
#include "tst_service_calendar.moc"
