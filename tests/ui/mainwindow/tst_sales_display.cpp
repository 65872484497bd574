/*
 * Tests the sales list, its table model and the totals strip without the main window, through a
 * Screen that fills them in the window's order. It builds rows from the accounts, fills their
 * figures for an hour and a time, then sets the strip from the model's day and period totals.
 * MakeAccounts turns AccountFigures into CBAccounts whose positions count from 1 in the order
 * given; UpdateRow, Items and RowData use these positions. The checks cover money text per locale,
 * each row's share and hourly amount, and captions that equal the sums of the rounded cells. They
 * also cover figures that drop out once the service's day or pay period has passed, per-row status
 * pictures and tips with the strip's not-current count, and the model's keeping of Qt's model
 * rules.
 */
#include "MainWindowFixture.h"

#include "base/MoneyText.h"
#include "model/CBAccounts.h"
#include "monitor/AccountStatus.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/SalesTips.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

#include <map>

namespace {

// One account's stored figures, brace-initialisable in test data; percentage is the user's share,
// applied to both sales figures.
struct AccountFigures {
    // Without a reading time unless given: the figures hold whatever the day.
    AccountFigures(const QString& sNick = QString(), double dPercentage = 100, double dDay = 0, double dPeriod = 0,
                   const QDateTime& dReadAt = QDateTime())
        : nick(sNick), percentage(dPercentage), lastDaySales(dDay), lastPeriodSales(dPeriod), readAt(dReadAt)
    {
    }

    QString nick;
    // A percent, not a fraction: 50 halves every money cell of the row.
    double percentage = 100;
    double lastDaySales = 0;
    double lastPeriodSales = 0;
    // When the figures were read; unknown when null.
    QDateTime readAt;
};

// Same zone and month as the window tests: times on the service's clock.
QDateTime Pacific(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone("America/Los_Angeles"));
}

// A Thursday noon at the service; its pay period began on Wednesday the 9th.
const QDateTime kNow = Pacific(10, 12);

// Adds accounts in list order, so figures[0] becomes position 1. A null readAt is stored as is,
// and such figures count whatever the day.
CBAccounts MakeAccounts(const QList<AccountFigures>& figures)
{
    CBAccounts accounts;
    for (const AccountFigures& f : figures) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(f.nick);
        account->setAccountPercentage(f.percentage);
        account->setLastDaySales(f.lastDaySales);
        account->setLastPeriodSales(f.lastPeriodSales);
        account->setLastReadTime(f.readAt);
        accounts.Add(account);
    }
    return accounts;
}

// The list and the strip as the window holds them, filled the way the window fills them.
struct Screen {
    SalesList list;
    TotalsStrip totals;
    // A reference into the list's own model; being declared after list, it is bound only once list
    // has been built.
    SalesTableModel& sales = list.sales();

    // Mirrors a window refresh: Populate rebuilds the rows from the accounts, and UpdateRows fills
    // every row for the hour and now. Only then are the totals read, since they come from the
    // filled rows.
    void populateAndUpdate(const CBAccounts& accounts, int hour, const QDateTime& now = kNow)
    {
        sales.Populate(accounts);
        sales.UpdateRows(accounts, hour, now);
        showTotals(hour);
    }
    // The hourly caption is the day total over the hour, not a sum of the rows' hourly cells. Two
    // rows of $0.13 at hour 2 give $0.13, though each row shows $0.07. Hour 0 shows "Refresh
    // Required..." instead.
    void showTotals(int hour)
    {
        totals.ShowTotals(sales.DayTotal(), sales.PeriodTotal());
        totals.ShowHourlyTotal(sales.DayTotal(), hour);
        totals.ShowAccountCount(sales.RowCount());
    }
    // CellText counts columns from 1: 1 nickname, 2 day, 3 hourly, 4 period. The model itself
    // counts from 0, as the last test's index(0, 1) holding the day shows.
    QStringList row(int j) const
    {
        return {list.CellText(j, 1), list.CellText(j, 2), list.CellText(j, 3), list.CellText(j, 4)};
    }
};

} // namespace

// Lets QList<AccountFigures> serve as a QTest data column.
Q_DECLARE_METATYPE(AccountFigures)

class SalesDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, since the money test sets other default locales.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Restores the C locale once every test has run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void moneyUsesTheLocaleSeparatorsAndPutsTheMinusFirst_data();
    void moneyUsesTheLocaleSeparatorsAndPutsTheMinusFirst();
    void rowsShowTheUsersShare_data();
    void rowsShowTheUsersShare();
    void totalsAreTheSumsOfTheRowsAsShown_data();
    void totalsAreTheSumsOfTheRowsAsShown();
    void yesterdaysFiguresLeaveAtTheServicesMidnight();
    void accountCaptionCountsTheRows_data();
    void accountCaptionCountsTheRows();
    void accountsOfOneNicknameEachKeepTheirFigures();
    void barInANicknameStaysInTheFirstColumn();
    void rowsCarryTheirAccountsPositions();
    void anAccountsPageRedrawsItsRowOrEveryRowOnANewHour();
    void columnsKeepTheirProportions();
    void rowsShowTheirStatusAndTheStripCountsThoseNotCurrent_data();
    void rowsShowTheirStatusAndTheStripCountsThoseNotCurrent();
    void modelKeepsTheRulesOfQtsModels();
};

void SalesDisplayTest::moneyUsesTheLocaleSeparatorsAndPutsTheMinusFirst_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("zero") << us << 0.0 << "$0.00";
    QTest::newRow("millions, rounded") << us << 1234567.891 << "$1,234,567.89";
    QTest::newRow("negative") << us << -1234.5 << "-$1,234.50";
    // A value that rounds to zero loses its minus sign rather than showing -$0.00.
    QTest::newRow("negative rounding to zero") << us << -0.001 << "$0.00";
    // The C locale still groups thousands with commas.
    QTest::newRow("C locale still groups") << QLocale::c() << 1234567.891 << "$1,234,567.89";
    // The German locale swaps the separators but keeps the dollar sign, and the minus still comes
    // before it.
    QTest::newRow("decimal comma") << de << 1234567.891 << "$1.234.567,89";
    QTest::newRow("decimal comma, negative") << de << -12.5 << "-$12,50";
}

void SalesDisplayTest::moneyUsesTheLocaleSeparatorsAndPutsTheMinusFirst()
{
    QFETCH(QLocale, locale);
    QFETCH(double, amount);
    QFETCH(QString, text);
    // The explicit-locale form and the default-locale form must give the same text.
    QCOMPARE(MoneyText(amount, locale), text);
    QLocale::setDefault(locale);
    QCOMPARE(MoneyText(amount), text);
}

void SalesDisplayTest::rowsShowTheUsersShare_data()
{
    QTest::addColumn<double>("percentage");
    QTest::addColumn<double>("lastDaySales");
    QTest::addColumn<double>("lastPeriodSales");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QStringList>("cells");
    // Hour 0 gives no hourly amount. With no read time, the day and period still show in full.
    QTest::newRow("before any reading") << 100.0 << 80.0 << 1500.0 << 0
                                        << QStringList{"Shop", "$80.00", "Refresh Required...", "$1,500.00"};
    // 50% of 100 is 50, and over hour 4 that is 12.50; 50% of 300 is 150.
    QTest::newRow("half of 100 at hour 4")
        << 50.0 << 100.0 << 300.0 << 4 << QStringList{"Shop", "$50.00", "$12.50", "$150.00"};
    QTest::newRow("large amount") << 100.0 << 1234567.891 << 1234567.891 << 1
                                  << QStringList{"Shop", "$1,234,567.89", "$1,234,567.89", "$1,234,567.89"};
    // Negative figures keep their sign through share and hour: -20 over 2 is -10.
    QTest::newRow("refund below zero") << 100.0 << -20.0 << -5.0 << 2
                                       << QStringList{"Shop", "-$20.00", "-$10.00", "-$5.00"};
}

void SalesDisplayTest::rowsShowTheUsersShare()
{
    QFETCH(double, percentage);
    QFETCH(double, lastDaySales);
    QFETCH(double, lastPeriodSales);
    QFETCH(int, hour);
    QFETCH(QStringList, cells);
    Screen d;
    // The account has no read time, so its figures count whatever the day.
    d.populateAndUpdate(MakeAccounts({{"Shop", percentage, lastDaySales, lastPeriodSales}}), hour);
    QCOMPARE(d.list.RowCount(), 1);
    QCOMPARE(d.row(0), cells);
}

void SalesDisplayTest::totalsAreTheSumsOfTheRowsAsShown_data()
{
    QTest::addColumn<QList<AccountFigures>>("accounts");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("captions");

    // 9 am on the 10th: the same service day and pay period as kNow.
    const QDateTime today = Pacific(10, 9);
    QTest::newRow("before any reading") << QList<AccountFigures>{{"Shop", 100, 999, 999}} << 0
                                        << QList<QStringList>{{"Shop", "$999.00", "Refresh Required...", "$999.00"}}
                                        << QStringList{"$999.00", "Refresh Required...", "$999.00"};
    // B's 50% of 100 is 50 and of 1000 is 500; C's 25% of 8 is 2 and of 80 is 20. The day sums to
    // 92, 92 over hour 4 is 23, and the period sums to 820.
    QTest::newRow("shares of three accounts")
        << QList<AccountFigures>{{"A", 100, 40, 300, today}, {"B", 50, 100, 1000, today}, {"C", 25, 8, 80, today}} << 4
        << QList<QStringList>{{"A", "$40.00", "$10.00", "$300.00"},
                              {"B", "$50.00", "$12.50", "$500.00"},
                              {"C", "$2.00", "$0.50", "$20.00"}}
        << QStringList{"$92.00", "$23.00", "$820.00"};
    // Half of 25 cents shows as 13 cents in each row: the total is the 26 cents the rows show, not 25.
    QTest::newRow("each row rounded first")
        << QList<AccountFigures>{{"A", 50, 0.25, 0.25, today}, {"B", 50, 0.25, 0.25, today}} << 2
        << QList<QStringList>{{"A", "$0.13", "$0.07", "$0.13"}, {"B", "$0.13", "$0.07", "$0.13"}}
        << QStringList{"$0.26", "$0.13", "$0.26"};
    // B was read at 23:59 on the 9th, the service's yesterday. Its day and hourly cells turn to
    // "-" and leave the day total, while its period still counts: 300 + 600 = 900.
    QTest::newRow("one read on the service's yesterday")
        << QList<AccountFigures>{{"A", 100, 40, 300, today}, {"B", 100, 60, 600, Pacific(9, 23, 59)}} << 4
        << QList<QStringList>{{"A", "$40.00", "$10.00", "$300.00"}, {"B", "-", "-", "$600.00"}}
        << QStringList{"$40.00", "$10.00", "$900.00"};
    // B was read on the 8th, before the pay period began on the 9th, so every money cell of B is
    // "-" and the period total is A's alone.
    QTest::newRow("one read in the pay period before")
        << QList<AccountFigures>{{"A", 100, 40, 300, today}, {"B", 100, 60, 600, Pacific(8, 23, 59)}} << 4
        << QList<QStringList>{{"A", "$40.00", "$10.00", "$300.00"}, {"B", "-", "-", "-"}}
        << QStringList{"$40.00", "$10.00", "$300.00"};
    // With no read time, B's figures count in full: 100 for the day, 25 an hour and 900 for the
    // period.
    QTest::newRow("one never read with its time")
        << QList<AccountFigures>{{"A", 100, 40, 300, today}, {"B", 100, 60, 600}} << 4
        << QList<QStringList>{{"A", "$40.00", "$10.00", "$300.00"}, {"B", "$60.00", "$15.00", "$600.00"}}
        << QStringList{"$100.00", "$25.00", "$900.00"};
    // -30 + 10 = -20, and over 4 that is -5; the period is -1 + 0.5 = -0.5.
    QTest::newRow("refunds") << QList<AccountFigures>{{"A", 100, -30, -1, today}, {"B", 100, 10, 0.5, today}} << 4
                             << QList<QStringList>{{"A", "-$30.00", "-$7.50", "-$1.00"},
                                                   {"B", "$10.00", "$2.50", "$0.50"}}
                             << QStringList{"-$20.00", "-$5.00", "-$0.50"};
    QTest::newRow("millions") << QList<AccountFigures>{{"A", 100, 1234567.891, 1234567.891, today}} << 1
                              << QList<QStringList>{{"A", "$1,234,567.89", "$1,234,567.89", "$1,234,567.89"}}
                              << QStringList{"$1,234,567.89", "$1,234,567.89", "$1,234,567.89"};
}

void SalesDisplayTest::totalsAreTheSumsOfTheRowsAsShown()
{
    QFETCH(QList<AccountFigures>, accounts);
    QFETCH(int, hour);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, captions);
    // held is const, but Items hands out shared pointers, so the loop below still changes the
    // accounts themselves.
    const CBAccounts held = MakeAccounts(accounts);
    Screen d;
    d.populateAndUpdate(held, hour);
    for (int row = 0; row < rows.size(); ++row) {
        QCOMPARE(d.row(row), rows[row]);
    }
    const QStringList shown = {d.totals.lblTotalSales()->text(), d.totals.lblTotalHourly()->text(),
                               d.totals.lblTotalPeriod()->text()};
    QCOMPARE(shown, captions);
    // The same captions are checked against the column sums and against the model's DayTotal as
    // MoneyText writes it.
    QCOMPARE(d.totals.lblTotalSales()->text(), ColumnTotal(d.list, 2));
    QCOMPARE(d.totals.lblTotalPeriod()->text(), ColumnTotal(d.list, 4));
    QCOMPARE(MoneyText(d.sales.DayTotal()), captions[0]);

    // One row at a time, as the refresh redraws them, the sums still agree.
    for (int position = 1; position <= held.Count(); ++position) {
        // Adds 0.005 per position, half a cent for the first account and 1.5 cents for the third,
        // amounts that can fall on a half-cent edge. kNow as read time keeps each figure today's.
        held.Items(position)->setLastDaySales(held.Items(position)->LastDaySales() + 0.005 * position);
        held.Items(position)->setLastReadTime(kNow);
        // Only this row is redrawn, and the strip is read again from the model after it.
        d.sales.UpdateRow(held, position, hour, kNow);
        d.showTotals(hour);
        QCOMPARE(d.totals.lblTotalSales()->text(), ColumnTotal(d.list, 2));
        QCOMPARE(d.totals.lblTotalPeriod()->text(), ColumnTotal(d.list, 4));
    }
}

void SalesDisplayTest::yesterdaysFiguresLeaveAtTheServicesMidnight()
{
    // Both accounts were read at 23:00 on Tuesday the 8th, in the pay period before the one that
    // begins on the 9th.
    CBAccounts accounts =
        MakeAccounts({{"A", 100, 40, 300, Pacific(8, 23, 0)}, {"B", 100, 60, 600, Pacific(8, 23, 0)}});
    Screen d;
    // Now is 23:59 the same evening: both rows are today's, 40 + 60 = 100.
    d.populateAndUpdate(accounts, 23, Pacific(8, 23, 59));
    QCOMPARE(d.totals.lblTotalSales()->text(), QStringLiteral("$100.00"));
    QVERIFY(!d.sales.DayPassed(Pacific(8, 23, 59)));
    // DayPassed turns true from 00:00 on the 9th, though no row has been redrawn.
    QVERIFY(d.sales.DayPassed(Pacific(9, 0, 0)));

    // Past midnight (the end of the pay period too, on a Wednesday) the first account is read: the other row's
    // figures are yesterday's and last period's, and leave the row and the totals.
    accounts.Items(1)->setLastDaySales(5);
    accounts.Items(1)->setLastPeriodSales(5);
    accounts.Items(1)->setLastReadTime(Pacific(9, 0, 1));
    // At hour 1, A's hourly equals its day: 5 over 1.
    d.sales.UpdateRow(accounts, 1, 1, Pacific(9, 0, 1));
    d.showTotals(1);
    QCOMPARE(d.row(0), (QStringList{"A", "$5.00", "$5.00", "$5.00"}));
    // B is not redrawn, yet its row and the totals drop its figures, which were read in the period
    // before.
    QCOMPARE(d.row(1), (QStringList{"B", "-", "-", "-"}));
    QCOMPARE(d.totals.lblTotalSales()->text(), QStringLiteral("$5.00"));
    QCOMPARE(d.totals.lblTotalHourly()->text(), QStringLiteral("$5.00"));
    QCOMPARE(d.totals.lblTotalPeriod()->text(), QStringLiteral("$5.00"));
    // After a redraw on the new day, DayPassed is false again.
    QVERIFY(!d.sales.DayPassed(Pacific(9, 0, 1)));
}

void SalesDisplayTest::accountCaptionCountsTheRows_data()
{
    QTest::addColumn<int>("accounts");
    QTest::addColumn<QString>("caption");
    // One account reads like none; the count appears from two.
    QTest::newRow("none") << 0 << "All Accounts";
    QTest::newRow("one") << 1 << "All Accounts";
    QTest::newRow("two") << 2 << "All 2 Accounts";
    QTest::newRow("three") << 3 << "All 3 Accounts";
}

void SalesDisplayTest::accountCaptionCountsTheRows()
{
    QFETCH(int, accounts);
    QFETCH(QString, caption);
    QList<AccountFigures> figures;
    for (int i = 0; i < accounts; ++i) {
        figures.append(AccountFigures(QStringLiteral("Shop %1").arg(i)));
    }
    Screen d;
    d.populateAndUpdate(MakeAccounts(figures), 0);
    QCOMPARE(d.list.RowCount(), accounts);
    QCOMPARE(d.totals.lblAccounts()->text(), caption);
}

void SalesDisplayTest::accountsOfOneNicknameEachKeepTheirFigures()
{
    Screen d;
    // Two rows of one nickname stay apart, since rows follow positions, not names. At hour 2 they
    // show 5 and 10 an hour.
    d.populateAndUpdate(MakeAccounts({{"Shop", 100, 10, 100}, {"Shop", 100, 20, 200}}), 2);
    QCOMPARE(d.row(0), (QStringList{"Shop", "$10.00", "$5.00", "$100.00"}));
    QCOMPARE(d.row(1), (QStringList{"Shop", "$20.00", "$10.00", "$200.00"}));
}

void SalesDisplayTest::barInANicknameStaysInTheFirstColumn()
{
    CBAccounts accounts = MakeAccounts({{"Mine|Yours", 100, 40, 400}});
    Screen d;
    d.populateAndUpdate(accounts, 0);
    QCOMPARE(d.row(0), (QStringList{"Mine|Yours", "$40.00", "Refresh Required...", "$400.00"}));

    // A refresh reads new figures: the row follows like any other.
    accounts.Items(1)->setLastDaySales(60);
    // At hour 3, 60 gives 20 an hour, and the period keeps its unchanged 400.
    d.sales.UpdateRows(accounts, 3, kNow);
    QCOMPARE(d.row(0), (QStringList{"Mine|Yours", "$60.00", "$20.00", "$400.00"}));
}

void SalesDisplayTest::rowsCarryTheirAccountsPositions()
{
    CBAccounts accounts = MakeAccounts({{"A"}, {"B"}, {"C"}});
    Screen d;
    d.populateAndUpdate(accounts, 0);
    for (int row = 0; row < 3; ++row) {
        // RowData holds the account's position, counting from 1.
        QCOMPARE(d.list.RowData(row), row + 1);
    }
    // Removing an account and rebuilding gives fresh positions.
    accounts.Remove(1);
    d.populateAndUpdate(accounts, 0);
    QCOMPARE(d.list.RowCount(), 2);
    QCOMPARE(d.list.CellText(0, 1), QStringLiteral("B"));
    // B moves up to position 1, and its row says so.
    QCOMPARE(d.list.RowData(0), 1);
    QCOMPARE(d.list.RowData(1), 2);
}

void SalesDisplayTest::anAccountsPageRedrawsItsRowOrEveryRowOnANewHour()
{
    CBAccounts accounts = MakeAccounts({{"A", 100, 30, 300}, {"B", 100, 60, 600}});
    Screen d;
    d.populateAndUpdate(accounts, 3);
    accounts.Items(2)->setLastDaySales(90);
    // Only B's row is asked for, at the same hour: 90 over 3 is 30, and A keeps 10.
    d.sales.UpdateRow(accounts, 2, 3, kNow);
    QCOMPARE(d.row(0), (QStringList{"A", "$30.00", "$10.00", "$300.00"}));
    QCOMPARE(d.row(1), (QStringList{"B", "$90.00", "$30.00", "$600.00"}));

    // The page told a new hour: every row's hourly amount follows it.
    accounts.Items(1)->setLastDaySales(60);
    // A's page brings hour 6: A shows 60 over 6 = 10, and B's row, not asked for, now reads 90
    // over 6 = 15.
    d.sales.UpdateRow(accounts, 1, 6, kNow);
    QCOMPARE(d.row(0), (QStringList{"A", "$60.00", "$10.00", "$300.00"}));
    QCOMPARE(d.row(1), (QStringList{"B", "$90.00", "$15.00", "$600.00"}));
}

void SalesDisplayTest::columnsKeepTheirProportions()
{
    Screen d;
    d.list.resize(577, 239);
    d.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.list));
    const int width = d.list.viewport()->width();
    // The four columns fill the viewport exactly.
    QCOMPARE(d.list.columnWidth(0) + d.list.columnWidth(1) + d.list.columnWidth(2) + d.list.columnWidth(3), width);
    // Column 0 takes 150 parts of 570 and column 2 takes 120; a pixel either way allows for
    // integer division.
    QVERIFY(qAbs(d.list.columnWidth(0) - width * 150 / 570) <= 1);
    QVERIFY(qAbs(d.list.columnWidth(2) - width * 120 / 570) <= 1);
}

void SalesDisplayTest::rowsShowTheirStatusAndTheStripCountsThoseNotCurrent_data()
{
    using Kind = AccountStatus::Kind;
    QTest::addColumn<QList<Kind>>("kinds");
    QTest::addColumn<QString>("stripTip");
    // With no rows there is no tip at all.
    QTest::newRow("no accounts") << QList<Kind>{} << QString();
    QTest::newRow("one read") << QList<Kind>{Kind::Read} << QStringLiteral("Every account is current");
    // One of one takes the singular "account is".
    QTest::newRow("one not read yet") << QList<Kind>{Kind::NotRead} << QStringLiteral("1 of 1 account is not current");
    QTest::newRow("all read") << QList<Kind>{Kind::Read, Kind::Read, Kind::Read}
                              << QStringLiteral("Every account is current");
    QTest::newRow("one of three") << QList<Kind>{Kind::Read, Kind::Refused, Kind::Read}
                                  << QStringLiteral("1 of 3 accounts is not current");
    // Only Read counts as current; each of the other five kinds adds one to the count.
    QTest::newRow("every kind")
        << QList<Kind>{Kind::Read,   Kind::Refused, Kind::NotRecognised, Kind::NoAnswer, Kind::WaitingForKeychain,
                       Kind::NotRead}
        << QStringLiteral("5 of 6 accounts are not current");
}

void SalesDisplayTest::rowsShowTheirStatusAndTheStripCountsThoseNotCurrent()
{
    QFETCH(QList<AccountStatus::Kind>, kinds);
    QFETCH(QString, stripTip);
    QList<AccountFigures> figures;
    for (int i = 0; i < kinds.size(); ++i) {
        figures << AccountFigures{QStringLiteral("account %1").arg(i + 1)};
    }
    const CBAccounts accounts = MakeAccounts(figures);
    std::map<std::shared_ptr<CBAccount>, AccountStatus> statuses;
    for (int i = 0; i < kinds.size(); ++i) {
        AccountStatus status;
        status.kind = kinds[i];
        // Every status shares one time, failure and hour, so the rows' tips differ only by kind.
        status.time = QDateTime(QDate(2026, 12, 13), QTime(14, 5));
        status.failure = LoadFailure::TimedOut;
        status.serviceHour = 11;
        // Keyed by the shared pointer itself, so the lookups below find an account only through
        // the same pointer Items returns.
        statuses[accounts.Items(i + 1)] = status;
    }
    Screen screen;
    screen.populateAndUpdate(accounts, 0);
    // at() rather than [], so an account missing from the map throws instead of getting a default
    // status.
    screen.sales.UpdateStatuses(
        accounts, [&statuses](const std::shared_ptr<CBAccount>& account) { return statuses.at(account); });

    QList<QImage> pictures;
    for (int row = 0; row < kinds.size(); ++row) {
        const AccountStatus& status = statuses.at(accounts.Items(row + 1));
        // Each row's tip is the status's own describe() text.
        QCOMPARE(screen.list.RowTip(row), status.describe());
        QVERIFY(!screen.list.RowIcon(row).isNull());
        // An icon's first pixmap of a size can differ by a pixel from every later one, which comes from the scaled
        // copy the icon keeps: rows of one kind share an icon, so the pictures compared are the settled ones.
        const QIcon icon = screen.list.RowIcon(row);
        icon.pixmap(16);
        pictures << icon.pixmap(16).toImage();
        // The nickname keeps its cell; the picture comes beside it.
        QCOMPARE(screen.list.CellText(row, 1), figures[row].nick);
    }
    // The strip's tip comes from the model's not-current count over its row count.
    QCOMPARE(SalesTips::NotCurrent(screen.sales.NotCurrentCount(), screen.sales.RowCount()), stripTip);

    // One account's status at a time, as the refresh reports them: the row and the strip read as if every row had
    // been shown again.
    const auto statusOf = [&statuses](const std::shared_ptr<CBAccount>& account) { return statuses.at(account); };
    // Two passes over the accounts, each step flipping one account between current and not: a
    // current one turns to NoAnswer, and any other to Read.
    for (int step = 0; step < 2 * kinds.size(); ++step) {
        const std::shared_ptr<CBAccount> account = accounts.Items(step % kinds.size() + 1);
        AccountStatus& status = statuses[account];
        status.kind = status.current() ? AccountStatus::Kind::NoAnswer : AccountStatus::Kind::Read;
        screen.sales.UpdateStatus(accounts, account, statusOf);
        // A fresh screen, filled and given every status at once, is the reference the single-row
        // update must match.
        Screen whole;
        whole.populateAndUpdate(accounts, 0);
        whole.sales.UpdateStatuses(accounts, statusOf);
        QCOMPARE(screen.list.RowTip(step % kinds.size()), status.describe());
        QCOMPARE(screen.sales.NotCurrentCount(), whole.sales.NotCurrentCount());
    }
    // Each kind has a picture of its own.
    for (int i = 0; i < kinds.size(); ++i) {
        for (int j = i + 1; j < kinds.size(); ++j) {
            // Two rows' pictures are equal exactly when their kinds are, in both directions.
            QCOMPARE(pictures[i] == pictures[j], kinds[i] == kinds[j]);
        }
    }
}

void SalesDisplayTest::modelKeepsTheRulesOfQtsModels()
{
    Screen screen;
    // Set before any change, so it sees every signal the model sends; in QtTest mode a broken rule
    // fails this test.
    QAbstractItemModelTester rules(&screen.sales, QAbstractItemModelTester::FailureReportingMode::QtTest);
    CBAccounts accounts = MakeAccounts({{"A", 100, 10, 100}, {"B", 50, 20, 200}, {"C", 25, 30, 300}});
    // B is refused and the others read; a null account is taken as read.
    const auto statusOf = [](const std::shared_ptr<CBAccount>& account) {
        AccountStatus status;
        status.kind = account && account->AccountNick() == QLatin1String("B") ? AccountStatus::Kind::Refused
                                                                              : AccountStatus::Kind::Read;
        status.time = kNow;
        return status;
    };
    screen.populateAndUpdate(accounts, 3);
    screen.sales.UpdateStatuses(accounts, statusOf);
    // Lets the waiting change notices reach the views and the tester.
    QCoreApplication::processEvents();
    accounts.Items(2)->setLastDaySales(40);
    screen.sales.UpdateRow(accounts, 2, 3, kNow);
    screen.sales.UpdateStatus(accounts, accounts.Items(2), statusOf);
    // Row 1 is redrawn at a new hour, which also moves the other rows' hourly cells.
    screen.sales.UpdateRow(accounts, 1, 4, kNow);
    // SetHeaderText counts from 1: column 3 here is headerData's column 2.
    screen.sales.SetHeaderText(3, QStringLiteral("Hourly Rate"));
    // A rebuild while changes wait to be told: the views hear of no row that has gone.
    accounts.Remove(3);
    accounts.Remove(2);
    screen.populateAndUpdate(accounts, 4);
    QCoreApplication::processEvents();
    // Only A is left: its day of $10.00 sits at model column 1, and the renamed header outlived
    // the rebuild.
    QCOMPARE(screen.sales.rowCount(), 1);
    QCOMPARE(screen.sales.index(0, 1).data().toString(), QStringLiteral("$10.00"));
    QCOMPARE(screen.sales.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Hourly Rate"));
}

QTEST_MAIN(SalesDisplayTest)
#include "tst_sales_display.moc"
