// The program built as start-up builds it, on the seams: what the page reader meets reaches the window's rows and
// the sale's alerts.

#include "MainWindowFixture.h"

#include "model/CBAccounts.h"
#include "monitor/RefreshCycle.h"
#include "ui/mainwindow/SalesList.h"

#include <QLocale>
#include <QTest>

class ReadingsReachTheWindowAndTheAlerts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporaryDataFolder(); }
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void anAccountsTurnShowsItsStatusInItsRow();
    void eachNewSalePlaysTheSaleSound_data();
    void eachNewSalePlaysTheSaleSound();
};

void ReadingsReachTheWindowAndTheAlerts::anAccountsTurnShowsItsStatusInItsRow()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Alpha"));
    f.addAccount(QStringLiteral("Beta"));
    frmMain& window = f.window();
    window.Load();
    const QString notRead = window.lstSales()->RowTip(0);

    f.completeAccountPage(QStringLiteral("$10.00"), QStringLiteral("$1.00"), QStringLiteral("9:00"));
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
    QTest::newRow("one account grew") << true << "$10.00" << 1;
    QTest::newRow("both grew") << true << "$13.00" << 2;
    QTest::newRow("sound off") << false << "$13.00" << 0;
}

void ReadingsReachTheWindowAndTheAlerts::eachNewSalePlaysTheSaleSound()
{
    QFETCH(bool, playSound);
    QFETCH(QString, betaPeriod);
    QFETCH(int, sounds);
    MainWindowFixture f;
    f.project.setPlaySound(playSound);
    f.addAccount(QStringLiteral("Alpha"), 100, 0, 100);
    f.addAccount(QStringLiteral("Beta"), 100, 0, 10);
    f.window().Load();

    f.completeAccountPage(QStringLiteral("$125.00"), QStringLiteral("$4.00"), QStringLiteral("9:00"));
    f.completeAccountPage(betaPeriod, QStringLiteral("$1.00"), QStringLiteral("9:00"));
    QVERIFY(!f.window().cycle().refreshing());
    QCOMPARE(f.sound.played.size(), sounds);
    for (const QString& played : std::as_const(f.sound.played)) {
        QVERIFY2(played.endsWith(QStringLiteral("/cha-ching.wav")), qPrintable(played));
    }
}

QTEST_MAIN(ReadingsReachTheWindowAndTheAlerts)
#include "tst_readings_reach_the_window_and_the_alerts.moc"
