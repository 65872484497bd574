// The totals strip and the notification area's tip add up the rows the user sees, whatever became of each account
// in the refresh: read, refused, not answered, or not read yet.

#include "AccountFixtures.h"
#include "FixtureDocument.h"
#include "MainWindowFixture.h"

#include "base/MoneyText.h"
#include "model/CBAccount.h"
#include "monitor/RefreshCycle.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QLabel>
#include <QTest>
#include <QTimeZone>

namespace {

// Builds a December 2026 time on the given day in the Los Angeles zone, the clock the service's
// days are counted on. Both tests here name their instants through it.
QDateTime Pacific(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone("America/Los_Angeles"));
}

// A Thursday noon at the service.
const QDateTime kNow = Pacific(10, 12);

} // namespace

// Runs each data row through one refresh of a four-account project, checking the strip against the
// list after every turn. A second test checks that the day's figures drop out at midnight on the
// clock alone.
class MainWindowTotals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stripAndTipAreTheSumOfTheRows_data();
    void stripAndTipAreTheSumOfTheRows();
    void todaysFiguresLeaveAtTheServicesMidnightWithoutARefresh();
};

void MainWindowTotals::initTestCase()
{
    // Every money caption expected below is US English text, so the default locale is fixed before
    // any window is made.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void MainWindowTotals::stripAndTipAreTheSumOfTheRows_data()
{
    // Each account's turn in the one refresh, in order, and when its stored figures were read: "today", "yesterday"
    // (the service's), or "" for a file that did not say.
    QTest::addColumn<QStringList>("turns");
    QTest::addColumn<QStringList>("stored");
    // The captions are the day total, the hourly total and the period total as the strip shows
    // them once every turn has been taken.
    QTest::addColumn<QStringList>("captions");
    // Worked through: the read account shows the page's $30.00 for both figures, and the refused
    // one keeps a third of 35.00 and 1000.02 (11.67 and 333.34). The unanswered one keeps half of
    // 50 and 200 (25 and 100), and the unread one its 15 and 300. The day is 81.67, the period
    // 763.34, and 81.67 over hour 4 is 20.42.
    QTest::newRow("read, refused, no answer, never read")
        << QStringList{"read", "refused", "no answer", "never read"} << QStringList{"today", "today", "today", "today"}
        << QStringList{"$81.67", "$20.42", "$763.34"};
    // The same figures with the turns moved: the read page now falls on the half share, giving 15
    // and 15, so the day is 20 + 11.67 + 15 + 15 = 61.67 and the hour 15.42.
    QTest::newRow("refused, no answer, read, never read")
        << QStringList{"refused", "no answer", "read", "never read"} << QStringList{"today", "today", "today", "today"}
        << QStringList{"$61.67", "$15.42", "$748.34"};
    // Read on the service's Wednesday: yesterday's today, but still this pay period.
    QTest::newRow("the others' figures from yesterday")
        << QStringList{"read", "refused", "no answer", "never read"}
        << QStringList{"yesterday", "yesterday", "yesterday", "yesterday"} << QStringList{"$30.00", "$7.50", "$763.34"};
    // With no time stored, the figures count whatever the day, so the read page lands on the third
    // share. The day is 20 + 10 + 25 + 15 = 70 and the period 100 + 10 + 100 + 300 = 510.
    QTest::newRow("the others' figures of unknown age")
        << QStringList{"refused", "read", "no answer", "never read"} << QStringList{"", "", "", ""}
        << QStringList{"$70.00", "$17.50", "$510.00"};
    // Only the figure stored yesterday leaves the day total (20 + 25 + 15 = 60), while its period
    // still counts. With no page read in the refresh, the hourly caption shows "Refresh
    // Required...".
    QTest::newRow("all refused") << QStringList{"refused", "refused", "refused", "refused"}
                                 << QStringList{"today", "yesterday", "today", ""}
                                 << QStringList{"$60.00", "Refresh Required...", "$833.34"};
}

void MainWindowTotals::stripAndTipAreTheSumOfTheRows()
{
    QFETCH(QStringList, turns);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, captions);
    MainWindowFixture f;
    f.clock.setNow(kNow);
    // Stored figures whose shares need rounding: a third of 35.00 shows as 11.67.
    const QList<std::pair<double, double>> figures = {{20, 100}, {35, 1000.02}, {50, 200}, {15, 300}};
    // 33.3333333333333 rather than an exact third: 35.00 times it still rounds to 11.67, and
    // 1000.02 times it to 333.34.
    const QList<double> shares = {100, 33.3333333333333, 50, 100};
    for (int i = 0; i < turns.size(); ++i) {
        // Accounts are added in loop order, so account i+1 takes the i-th turn, figures and stored
        // time.
        const auto account =
            AddAccount(f.project, QStringLiteral("account %1").arg(i + 1), shares[i], figures[i].second);
        account->setLastDaySales(figures[i].first);
        // "today" is 9 am on the 10th, three hours before kNow, and "yesterday" is 8 pm on
        // Wednesday the 9th. Anything else leaves the time null, which counts as unknown age.
        account->setLastReadTime(stored[i] == QLatin1String("today")       ? Pacific(10, 9)
                                 : stored[i] == QLatin1String("yesterday") ? Pacific(9, 20)
                                                                           : QDateTime());
    }
    frmMain& window = f.window();
    // Run after the load and after every turn: the strip's day and period captions must equal the
    // totals of list columns 2 and 4, whichever rows show "-".
    const auto stripAddsUp = [&window] {
        const TotalsStrip& strip = *window.totals();
        QCOMPARE(strip.lblTotalSales()->text(), ColumnTotal(*window.lstSales(), 2));
        QCOMPARE(strip.lblTotalPeriod()->text(), ColumnTotal(*window.lstSales(), 4));
    };
    // Load starts the refresh, and each completion below answers the account whose turn it is, in
    // order.
    window.Load();
    stripAddsUp();

    for (const QString& turn : std::as_const(turns)) {
        if (turn == QLatin1String("read")) {
            // The page gives $30.00 for both the day and the period and 4:10 as its time, which
            // puts the hour behind every hourly amount at 4.
            f.completeAccountPage(QStringLiteral("$30.00"), QStringLiteral("$30.00"), QStringLiteral("4:10"));
        } else if (turn == QLatin1String("refused")) {
            FixtureDocument page = FixtureDocument::refusalPage();
            f.wbStats.complete(page);
        } else if (turn == QLatin1String("no answer")) {
            FixtureDocument page = FixtureDocument::failure(QStringLiteral("timeout"));
            f.wbStats.complete(page);
        } else {
            // Its turn has begun; no page has come.
            QVERIFY(window.cycle().refreshing());
            // Items counts from 1, so this is the last account. The check holds because "never
            // read" comes last in every row where it appears.
            QCOMPARE(window.cycle().status(f.project.Accounts().Items(turns.size())).kind,
                     AccountStatus::Kind::NotRead);
        }
        stripAddsUp();
    }
    const QStringList shown = {window.totals()->lblTotalSales()->text(), window.totals()->lblTotalHourly()->text(),
                               window.totals()->lblTotalPeriod()->text()};
    QCOMPARE(shown, captions);

    // Minimised in the middle of it all, the tip carries the same total.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    // QTRY_VERIFY polls, since the move to the tray can come after showMinimized returns.
    QTRY_VERIFY(window.inTray());
    // The message carries the whole tip, so a failure shows what was there.
    QVERIFY2(f.tray.shownTip().endsWith(QStringLiteral(" - Total Daily Sales: ") + captions[0]),
             qPrintable(f.tray.shownTip()));
}

// At 23:58 on the 10th, the stored 9 am read is today's. Two clock minutes later it is the 11th,
// and the day figure must leave with no page read.
void MainWindowTotals::todaysFiguresLeaveAtTheServicesMidnightWithoutARefresh()
{
    MainWindowFixture f;
    f.clock.setNow(Pacific(10, 23, 58));
    f.project.setCheckInterval(0);
    // Share 100, day 20 and period 100, as the cells below show.
    f.addAccount(QStringLiteral("One"), 100, 20, 100);
    f.project.Accounts().Items(1)->setLastReadTime(Pacific(10, 9));
    frmMain& window = f.window();
    window.Load();
    QCOMPARE(window.lstSales()->CellText(0, 2), QStringLiteral("$20.00"));
    QCOMPARE(window.totals()->lblTotalSales()->text(), QStringLiteral("$20.00"));

    // At 23:59, still the same service day, nothing moves.
    f.clock.advanceMinutes(1);
    QCOMPARE(window.totals()->lblTotalSales()->text(), QStringLiteral("$20.00"));
    f.clock.advanceMinutes(1);
    // At midnight the day cell turns to "-" while the period cell keeps $100.00 as the pay period
    // runs on. The strip's day total is then $0.00, a sum over no rows, not "-".
    QCOMPARE(window.lstSales()->CellText(0, 2), QStringLiteral("-"));
    QCOMPARE(window.lstSales()->CellText(0, 4), QStringLiteral("$100.00"));
    QCOMPARE(window.totals()->lblTotalSales()->text(), QStringLiteral("$0.00"));
    QCOMPARE(window.totals()->lblTotalPeriod()->text(), QStringLiteral("$100.00"));
}

QTEST_MAIN(MainWindowTotals)
#include "tst_main_window_totals.moc"
