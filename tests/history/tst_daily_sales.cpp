/*
 * Checks DailySales::fromReadings against readings stored in a real SalesHistory file in a
 * temporary folder. Each data row lists readings as minutes after midnight on 28 March 2026, the
 * offset of the first day to report, and the expected share and new-period flag for each reported
 * day. The test records every step and reads back all accounts from the first day's midnight. It
 * then builds one Day per date from first to last and compares each date, share and flag.
 */
#include "history/DailySales.h"
#include "history/SalesHistory.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// One reading: which account, when (minutes after the first day's midnight, local time), its figures and share.
struct Step {
    // Plain Latin-1 text, turned into the reading's nick with fromLatin1 when the step is
    // recorded.
    const char* nick;
    int minute;
    double period;
    double today;
    // A percent of the account that is the user's. The default of 100 counts all of the growth.
    // The summed-shares row lowers it to 50 and 25.
    double share = 100;
};

} // namespace

class DailySalesFromReadings : public QObject {
    Q_OBJECT

private slots:
    void eachDayHoldsTheGrowthOfItsReadings_data();
    void eachDayHoldsTheGrowthOfItsReadings();
};

void DailySalesFromReadings::eachDayHoldsTheGrowthOfItsReadings_data()
{
    QTest::addColumn<std::vector<Step>>("steps");
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<std::vector<double>>("shares");
    QTest::addColumn<std::vector<bool>>("newPeriods");

    const int day = 24 * 60;
    // With a single reading, its day figure of 20 is the whole share of day 0, and the two later
    // days stay at 0.
    QTest::newRow("an account's first reading brings that day's sales")
        << std::vector<Step>{{"Alpha", 9 * 60, 100, 20}} << 0 << std::vector{20.0, 0.0, 0.0}
        << std::vector{false, false, false};
    // Day 0 gets the first reading's own 10, then 130 - 100 = 30, then 135 - 130 = 5, which is 45
    // in all.
    QTest::newRow("growth of the pay period during the day, after the first reading's own")
        << std::vector<Step>{{"Alpha", 9 * 60, 100, 10}, {"Alpha", 15 * 60, 130, 40}, {"Alpha", 16 * 60, 135, 45}} << 0
        << std::vector{45.0, 0.0, 0.0} << std::vector{false, false, false};
    // Minute day - 30 is 23:30 on day 0 and brings its 10. At 00:30 the pay period has grown 110 -
    // 100 = 10, and that growth lands on day 1.
    QTest::newRow("a sale seen after local midnight counts on the new date")
        << std::vector<Step>{{"Alpha", day - 30, 100, 10}, {"Alpha", day + 30, 110, 20}} << 0
        << std::vector{10.0, 10.0, 0.0} << std::vector{false, false, false};
    // On day 1 the pay period falls from 100 to 30, so all 30 counts and the day is flagged. At
    // exactly 2 * day it grows 45 - 30 = 15 on day 2.
    QTest::newRow("a lower pay period begins a new period, all of it new")
        << std::vector<Step>{{"Alpha", 9 * 60, 100, 10}, {"Alpha", day + 9 * 60, 30, 30}, {"Alpha", 2 * day, 45, 15}}
        << 0 << std::vector{10.0, 30.0, 15.0} << std::vector{false, true, false};
    // Alpha grows 140 - 100 = 40 at 50%, giving 20 on day 0. Beta's first reading has 0 for the
    // day. Its growth of 50 - 10 = 40 on day 1 at 25% gives 10.
    QTest::newRow("the user's share of each account, summed")
        << std::vector<Step>{{"Alpha", 60, 100, 0, 50},
                             {"Alpha", 120, 140, 40, 50},
                             {"Beta", 60, 10, 0, 25},
                             {"Beta", day + 60, 50, 40, 25}}
        << 0 << std::vector{20.0, 10.0, 0.0} << std::vector{false, false, false};
    // firstDay is 1, so the day-0 reading with its 100 lies before the window. It only serves as
    // the base, and day 1 gets 130 - 100 = 30.
    QTest::newRow("a reading before the first day only sets where growth starts")
        << std::vector<Step>{{"Alpha", 9 * 60, 100, 100}, {"Alpha", day + 9 * 60, 130, 30}} << 1
        << std::vector{30.0, 0.0, 0.0} << std::vector{false, false, false};
    // The day figure drops to 0 while the pay period stays at 100. That is growth of 0 and not a
    // new period.
    QTest::newRow("the service's new day without sales adds nothing")
        << std::vector<Step>{{"Alpha", 60, 100, 10}, {"Alpha", day + 60, 100, 0}, {"Alpha", day + 120, 100, 0}} << 0
        << std::vector{10.0, 0.0, 0.0} << std::vector{false, false, false};
}

void DailySalesFromReadings::eachDayHoldsTheGrowthOfItsReadings()
{
    QFETCH(std::vector<Step>, steps);
    QFETCH(int, firstDay);
    QFETCH(std::vector<double>, shares);
    QFETCH(std::vector<bool>, newPeriods);

    QTemporaryDir dir;
    SalesHistory history(dir.filePath(QStringLiteral("history.sqlite")));
    QVERIFY(history.open());
    const QDateTime midnight(QDate(2026, 3, 28), QTime(0, 0));
    for (const Step& step : steps) {
        SalesReading reading;
        reading.readAt = midnight.addSecs(step.minute * 60);
        reading.nick = QString::fromLatin1(step.nick);
        reading.periodSales = step.period;
        reading.daySales = step.today;
        reading.sharePercent = step.share;
        history.record(reading);
    }

    const QDate first = midnight.date().addDays(firstDay);
    // With three expected shares starting 28 March, the last day is 28 + 3 - 1 = 30 March.
    const QDate last = first.addDays(static_cast<qint64>(shares.size()) - 1);
    const std::vector<DailySales::Day> days =
        DailySales::fromReadings(history.readings(QString(), QDateTime(first, QTime(0, 0))), first, last);
    QCOMPARE(days.size(), shares.size());
    for (size_t n = 0; n < days.size(); ++n) {
        QCOMPARE(days[n].date, first.addDays(static_cast<qint64>(n)));
        QCOMPARE(days[n].share, shares[n]);
        QCOMPARE(days[n].newPeriod, newPeriods[n]);
    }
}

QTEST_GUILESS_MAIN(DailySalesFromReadings)
#include "tst_daily_sales.moc"
