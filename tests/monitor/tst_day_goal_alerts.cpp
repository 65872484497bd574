// The day's goal and the record day on the manual clock: each told once per service day (also across a restart),
// the record against a real sales history in a temporary folder.

#include "ManualClock.h"

#include "history/BestDay.h"
#include "history/SalesHistory.h"
#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/DayGoalAlerts.h"
#include "monitor/ServiceCalendar.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

namespace {

// 20:00 UTC is noon on the same service day (Pacific time).
QDateTime serviceNoon(int day)
{
    return QDateTime(QDate(2026, 12, day), QTime(20, 0), QTimeZone::utc());
}

std::shared_ptr<CBAccount> addAccount(TallivoxProject& project, const QString& nick, double percentage)
{
    auto account = std::make_shared<CBAccount>();
    account->setAccountNick(nick);
    account->setAccountLogin(nick + QStringLiteral("-login"));
    account->setAccountPercentage(percentage);
    project.Accounts().Add(account);
    return account;
}

// The account's page was read now with `today` for the whole account.
void read(CBAccount& account, const ManualClock& clock, double today)
{
    account.setLastDaySales(today);
    account.setLastPeriodSales(today);
    account.setLastReadTime(clock.now());
}

QStringList texts(const QSignalSpy& spy)
{
    QStringList list;
    for (const QList<QVariant>& signal : spy) {
        list << signal.first().toString();
    }
    return list;
}

} // namespace

class tst_DayGoalAlerts : public QObject {
    Q_OBJECT

private slots:
    void goalIsReachedByTheStripsTotal_data();
    void goalIsReachedByTheStripsTotal();
    void goalToldOnceADayAndAgainTheNextDay();
    void goalNotToldAgainAfterARestart();
    void recordPassesTheBestDayOfTheHistory_data();
    void recordPassesTheBestDayOfTheHistory();
    void noRecordWithoutAnyDayInTheHistory();
};

void tst_DayGoalAlerts::goalIsReachedByTheStripsTotal_data()
{
    QTest::addColumn<double>("alphaToday");
    QTest::addColumn<double>("betaToday");
    QTest::addColumn<bool>("reached");
    // Alpha counts at half its figure, Beta whole: the user's share, all accounts, in cents as the strip has it.
    QTest::newRow("a cent short") << 600.0 << 199.99 << false;
    QTest::newRow("exactly the goal") << 600.0 << 200.0 << true;
    QTest::newRow("past it") << 1000.0 << 0.0 << true;
    QTest::newRow("the whole figure would, the share does not") << 998.0 << 0.0 << false;
}

void tst_DayGoalAlerts::goalIsReachedByTheStripsTotal()
{
    QFETCH(double, alphaToday);
    QFETCH(double, betaToday);
    QFETCH(bool, reached);
    TallivoxProject project;
    project.Alerts().dailyGoalAlert = true;
    project.Alerts().dailyGoal = 500;
    ManualClock clock(serviceNoon(13));
    const auto alpha = addAccount(project, QStringLiteral("Alpha"), 50);
    const auto beta = addAccount(project, QStringLiteral("Beta"), 100);
    DayGoalAlerts alerts(project, clock, nullptr);
    QSignalSpy popUps(&alerts, &DayGoalAlerts::popUpDue);

    read(*alpha, clock, alphaToday);
    read(*beta, clock, betaToday);
    alerts.check();
    QCOMPARE(popUps.size(), reached ? 1 : 0);
    if (reached) {
        QCOMPARE(popUps.first().first().toString(), DayGoalAlerts::GoalText(500, alphaToday / 2 + betaToday));
        QVERIFY(
            popUps.first().first().toString().startsWith(QStringLiteral("Today's sales reached your goal of $500")));
    }
}

void tst_DayGoalAlerts::goalToldOnceADayAndAgainTheNextDay()
{
    TallivoxProject project;
    project.setEnableEmail(true);
    project.Alerts().dailyGoalAlert = true;
    project.Alerts().dailyGoal = 100;
    ManualClock clock(serviceNoon(13));
    const auto alpha = addAccount(project, QStringLiteral("Alpha"), 100);
    DayGoalAlerts alerts(project, clock, nullptr);
    QSignalSpy popUps(&alerts, &DayGoalAlerts::popUpDue);
    QSignalSpy mails(&alerts, &DayGoalAlerts::goalMailDue);
    QSignalSpy told(&alerts, &DayGoalAlerts::toldChanged);

    // Several refreshes on one service day: below, at, past and far past the goal.
    for (const double today : {40.0, 100.0, 150.0, 900.0}) {
        clock.advanceMinutes(30);
        read(*alpha, clock, today);
        alerts.check();
    }
    QCOMPARE(texts(popUps), QStringList{QStringLiteral("Today's sales reached your goal of $100.00: $100.00 so far.")});
    QCOMPARE(texts(mails), texts(popUps));
    QCOMPARE(told.size(), 1);
    QCOMPARE(project.Alerts().goalToldOn, ServiceCalendar::Today(clock.now()));

    // The next service day starts below the goal again and reaches it once more.
    clock.setNow(serviceNoon(14));
    read(*alpha, clock, 10);
    alerts.check();
    QCOMPARE(popUps.size(), 1);
    read(*alpha, clock, 120);
    alerts.check();
    alerts.check();
    QCOMPARE(popUps.size(), 2);
    QCOMPARE(popUps.last().first().toString(),
             QStringLiteral("Today's sales reached your goal of $100.00: $120.00 so far."));

    // E-mail switched off: the pop-up alone.
    project.setEnableEmail(false);
    clock.setNow(serviceNoon(15));
    read(*alpha, clock, 120);
    alerts.check();
    QCOMPARE(popUps.size(), 3);
    QCOMPARE(mails.size(), 2);
}

void tst_DayGoalAlerts::goalNotToldAgainAfterARestart()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("accts.dat"));
    ManualClock clock(serviceNoon(13));
    {
        TallivoxProject project;
        project.Alerts().dailyGoalAlert = true;
        project.Alerts().dailyGoal = 100;
        read(*addAccount(project, QStringLiteral("Alpha"), 100), clock, 150);
        DayGoalAlerts alerts(project, clock, nullptr);
        QSignalSpy popUps(&alerts, &DayGoalAlerts::popUpDue);
        alerts.check();
        QCOMPARE(popUps.size(), 1);
        QVERIFY(project.SaveToXML(file, nullptr, TallivoxProject::KeychainWrites::None));
    }
    clock.advanceMinutes(60);
    TallivoxProject project;
    QVERIFY(project.LoadFromXML(file));
    DayGoalAlerts alerts(project, clock, nullptr);
    QSignalSpy popUps(&alerts, &DayGoalAlerts::popUpDue);
    read(*project.Accounts().Items(1), clock, 160);
    alerts.check();
    QCOMPARE(popUps.size(), 0);
    clock.setNow(serviceNoon(14));
    read(*project.Accounts().Items(1), clock, 160);
    alerts.check();
    QCOMPARE(popUps.size(), 1);
}

void tst_DayGoalAlerts::recordPassesTheBestDayOfTheHistory_data()
{
    QTest::addColumn<QList<double>>("todays");
    QTest::addColumn<QStringList>("told");
    // The history's best day is the 11th: Alpha's last figure that day $300.00 at half share, Beta's $300.00 whole:
    // $450.00. The 12th made $350.00.
    QTest::newRow("below the best") << QList<double>{100, 300} << QStringList();
    QTest::newRow("equal is no record") << QList<double>{150, 450} << QStringList();
    QTest::newRow("passed once, not again")
        << QList<double>{200, 451, 600, 900}
        << QStringList{QStringLiteral("A record day: $451.00 today, past your best day of $450.00.")};
}

void tst_DayGoalAlerts::recordPassesTheBestDayOfTheHistory()
{
    QFETCH(QList<double>, todays);
    QFETCH(QStringList, told);
    QTemporaryDir folder;
    SalesHistory history(folder.filePath(QStringLiteral("history.sqlite")));
    QVERIFY(history.open());
    TallivoxProject project;
    project.Alerts().recordDayAlert = true;
    ManualClock clock(serviceNoon(11).addSecs(-3 * 3600));
    const auto alpha = addAccount(project, QStringLiteral("Alpha"), 50);
    const auto beta = addAccount(project, QStringLiteral("Beta"), 100);
    const auto record = [&](CBAccount& account, double today) {
        read(account, clock, today);
        QVERIFY(history.record(SalesReading::of(account, 9, clock.now())));
    };
    // The 11th: an earlier reading of Alpha is passed by its later one, which is the day's figure.
    record(*alpha, 100);
    record(*beta, 300);
    clock.advanceMinutes(120);
    record(*alpha, 300);
    // The 12th: $350.00.
    clock.setNow(serviceNoon(12));
    record(*alpha, 200);
    record(*beta, 250);

    DayGoalAlerts alerts(project, clock, [&history](const QDate& serviceDay) {
        return BestDay::Before(history.readings(QString(), QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())),
                               serviceDay, &ServiceCalendar::Today);
    });
    QSignalSpy popUps(&alerts, &DayGoalAlerts::popUpDue);
    clock.setNow(serviceNoon(13));
    beta->setLastReadTime(QDateTime());
    beta->setLastDaySales(0);
    for (const double today : todays) {
        clock.advanceMinutes(10);
        read(*alpha, clock, today * 2);
        // Today's readings go into the history too, as the program records them, and count for no earlier day.
        history.record(SalesReading::of(*alpha, 9, clock.now()));
        alerts.check();
    }
    QCOMPARE(texts(popUps), told);
}

void tst_DayGoalAlerts::noRecordWithoutAnyDayInTheHistory()
{
    QTemporaryDir folder;
    SalesHistory history(folder.filePath(QStringLiteral("history.sqlite")));
    QVERIFY(history.open());
    TallivoxProject project;
    project.Alerts().recordDayAlert = true;
    ManualClock clock(serviceNoon(13));
    const auto alpha = addAccount(project, QStringLiteral("Alpha"), 100);
    DayGoalAlerts alerts(project, clock, [&history](const QDate& serviceDay) {
        return BestDay::Before(history.readings(QString(), QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())),
                               serviceDay, &ServiceCalendar::Today);
    });
    QSignalSpy popUps(&alerts, &DayGoalAlerts::popUpDue);
    // Today's own readings are in the history, but no earlier day is: the first day is nobody's record.
    read(*alpha, clock, 50);
    QVERIFY(history.record(SalesReading::of(*alpha, 9, clock.now())));
    alerts.check();
    QCOMPARE(popUps.size(), 0);
}

QTEST_GUILESS_MAIN(tst_DayGoalAlerts)
#include "tst_day_goal_alerts.moc"
