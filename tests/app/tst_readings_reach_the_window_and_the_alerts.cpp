// The program built as start-up builds it, on the seams: what the page reader meets reaches the window's rows and
// the sale's alerts.

#include "FixtureDocument.h"
#include "MainWindowFixture.h"

#include "model/CBAccounts.h"
#include "monitor/RefreshCycle.h"
#include "ui/mainwindow/SalesList.h"

#include <QLocale>
#include <QTest>

// Builds the main window on MainWindowFixture's project. Each completeAccountPage call answers the
// page reader for the next account in turn, so the calls follow the order in which accounts were
// added.
class ReadingsReachTheWindowAndTheAlerts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryDataFolder(); }
    // An en_US default, so dollar amounts in pages and alerts read and print as "$10.00".
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void anAccountsTurnShowsItsStatusInItsRow();
    void eachNewSalePlaysTheSaleSound_data();
    void eachNewSalePlaysTheSaleSound();
    void theDaysGoalAndAProblemPopUpWhileInTheTray();
    void theDigestIsKeptAsSentInTheProjectFile();
};

void ReadingsReachTheWindowAndTheAlerts::anAccountsTurnShowsItsStatusInItsRow()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Alpha"));
    f.addAccount(QStringLiteral("Beta"));
    frmMain& window = f.window();
    window.Load();
    // The row tip before any page is read, kept to show below that the reading changed it.
    const QString notRead = window.lstSales()->RowTip(0);

    f.completeAccountPage(QStringLiteral("$10.00"), QStringLiteral("$1.00"), QStringLiteral("9:00"));
    // Items counts from 1: item 1 is Alpha, shown in row 0.
    const AccountStatus read = window.cycle().status(f.project.Accounts().Items(1));
    QCOMPARE(read.kind, AccountStatus::Kind::Read);
    QCOMPARE(window.lstSales()->RowTip(0), read.describe());
    QVERIFY(window.lstSales()->RowTip(0) != notRead);
}

void ReadingsReachTheWindowAndTheAlerts::eachNewSalePlaysTheSaleSound_data()
{
    QTest::addColumn<bool>("playSound");
    QTest::addColumn<QString>("betaPeriod");
    QTest::addColumn<int>("sounds");
    QTest::addColumn<bool>("quietNow");
    // Alpha's page always shows a sale. With Beta at $10.00 only Alpha's sale sounds; at $13.00
    // both do. No sound plays when sound is off or the clock is inside the quiet hours.
    QTest::newRow("one account grew") << true << "$10.00" << 1 << false;
    QTest::newRow("both grew") << true << "$13.00" << 2 << false;
    QTest::newRow("sound off") << false << "$13.00" << 0 << false;
    QTest::newRow("in the quiet hours") << true << "$13.00" << 0 << true;
}

void ReadingsReachTheWindowAndTheAlerts::eachNewSalePlaysTheSaleSound()
{
    QFETCH(bool, playSound);
    QFETCH(QString, betaPeriod);
    QFETCH(int, sounds);
    QFETCH(bool, quietNow);
    MainWindowFixture f;
    f.project.setPlaySound(playSound);
    // Quiet from an hour before the program's clock to an hour after it, or from two hours after it.
    f.project.Alerts().quietHours = true;
    // With quietNow the window runs from an hour before the clock to an hour after; otherwise from
    // two to three hours ahead, which leaves the clock outside it.
    f.project.Alerts().quietFrom = f.clock.now().time().addSecs(quietNow ? -3600 : 2 * 3600);
    f.project.Alerts().quietTo = f.clock.now().time().addSecs(quietNow ? 3600 : 3 * 3600);
    f.addAccount(QStringLiteral("Alpha"), 100, 0, 100);
    f.addAccount(QStringLiteral("Beta"), 100, 0, 10);
    f.window().Load();

    f.completeAccountPage(QStringLiteral("$125.00"), QStringLiteral("$4.00"), QStringLiteral("9:00"));
    f.completeAccountPage(betaPeriod, QStringLiteral("$1.00"), QStringLiteral("9:00"));
    // Both pages are in, so the turn has ended and every sound it causes has been recorded.
    QVERIFY(!f.window().cycle().refreshing());
    QCOMPARE(f.sound.played.size(), sounds);
    for (const QString& played : std::as_const(f.sound.played)) {
        QVERIFY2(played.endsWith(QStringLiteral("/cha-ching.wav")), qPrintable(played));
    }
}

void ReadingsReachTheWindowAndTheAlerts::theDaysGoalAndAProblemPopUpWhileInTheTray()
{
    MainWindowFixture f;
    f.project.Alerts().dailyGoalAlert = true;
    // Goal of $5.00; Alpha's day reads $10.00, which reaches it without any new period sale.
    f.project.Alerts().dailyGoal = 5;
    f.project.Alerts().problemAlerts = true;
    f.addAccount(QStringLiteral("Alpha"), 100, 0, 100);
    f.addAccount(QStringLiteral("Beta"), 100, 0, 10);
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    QTRY_VERIFY(window.inTray());

    // Alpha's day reaches the goal without a new sale; Beta's page does not come.
    f.completeAccountPage(QStringLiteral("$100.00"), QStringLiteral("$10.00"), QStringLiteral("9:00"));
    // A time-out answer for Beta, the second account; with problemAlerts on it becomes the second
    // balloon.
    FixtureDocument failed = FixtureDocument::failure(QStringLiteral("time-out"));
    f.wbStats.complete(failed);
    QVERIFY(!window.cycle().refreshing());
    // Without a notification service, as balloons by the entry in the notification area.
    const QString title = f.brand.ProgramName() + QStringLiteral(": ");
    // Polled until both messages arrive: the goal message first, then Beta's problem.
    QTRY_COMPARE(f.tray.messages().size(), 2);
    QCOMPARE(f.tray.messages().at(0),
             title + QStringLiteral("Today's sales reached your goal of $5.00: $10.00 so far."));
    QVERIFY2(f.tray.messages().at(1).startsWith(title + QStringLiteral("Beta is not being read: ")),
             qPrintable(f.tray.messages().at(1)));
}

void ReadingsReachTheWindowAndTheAlerts::theDigestIsKeptAsSentInTheProjectFile()
{
    MainWindowFixture f;
    f.project.Alerts().dailyDigest = true;
    // The digest hour is the fixture clock's current hour, so advancing one minute sends it today.
    f.project.Alerts().digestHour = f.clock.now().time().hour();
    f.addAccount(QStringLiteral("Alpha"));
    f.window().Load();
    f.clock.advanceMinutes(1);
    // Once sent, digestSentOn holds the clock's date.
    QCOMPARE(f.project.Alerts().digestSentOn, f.clock.now().date());
    // Written at once: a start after a crash does not send it again.
    TallivoxProject saved;
    QVERIFY(saved.LoadFromXML(f.data.filePath(QStringLiteral("accts.dat"))));
    QCOMPARE(saved.Alerts().digestSentOn, f.clock.now().date());
}

QTEST_MAIN(ReadingsReachTheWindowAndTheAlerts)
#include "tst_readings_reach_the_window_and_the_alerts.moc"
