// Reading one account tells the list's views about its row alone, once, however many of the row's parts changed;
// only a new service hour, which every row's hourly amount follows, changes every row.

#include "MainWindowFixture.h"

#include "monitor/RefreshCycle.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/SalesTableModel.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kAccounts = 100;

} // namespace

class SalesListChanges : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readingOneAccountChangesItsRowOnlyUnlessTheHourChanged_data();
    void readingOneAccountChangesItsRowOnlyUnlessTheHourChanged();
};

void SalesListChanges::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    UseTemporaryDataFolder();
}

void SalesListChanges::readingOneAccountChangesItsRowOnlyUnlessTheHourChanged_data()
{
    // The service's clock on the page of the account read, after its first 50 of 100 were read at 14:05.
    QTest::addColumn<QString>("serviceClock");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("lastRow");
    QTest::newRow("same hour") << QStringLiteral("14:35") << 50 << 50;
    QTest::newRow("new hour") << QStringLiteral("15:01") << 0 << kAccounts - 1;
}

void SalesListChanges::readingOneAccountChangesItsRowOnlyUnlessTheHourChanged()
{
    QFETCH(QString, serviceClock);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    MainWindowFixture f;
    for (int n = 1; n <= kAccounts; ++n) {
        f.addAccount(QStringLiteral("Shop %1").arg(n), 100, 10, 100);
    }
    frmMain& window = f.window();
    window.Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int n = 0; n < kAccounts; ++n) {
        f.completeAccountPage(QStringLiteral("$200.00"), QStringLiteral("$20.00"), QStringLiteral("14:05"));
    }
    QVERIFY(!window.cycle().refreshing());

    // A minute later the next refresh reads new figures, so each row's status and amounts change.
    f.clock.advanceMinutes(1);
    window.menus().mnuRefresh->trigger();
    for (int n = 0; n < 50; ++n) {
        f.completeAccountPage(QStringLiteral("$300.00"), QStringLiteral("$30.00"), QStringLiteral("14:05"));
    }
    const SalesTableModel& sales = window.lstSales()->sales();
    QSignalSpy changed(&sales, &QAbstractItemModel::dataChanged);
    QCoreApplication::processEvents();
    changed.clear();

    f.completeAccountPage(QStringLiteral("$300.00"), QStringLiteral("$30.00"), serviceClock);
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
    const auto topLeft = changed[0][0].value<QModelIndex>();
    const auto bottomRight = changed[0][1].value<QModelIndex>();
    QCOMPARE(topLeft.row(), firstRow);
    QCOMPARE(bottomRight.row(), lastRow);
    QCOMPARE(topLeft.column(), 0);
    QCOMPARE(bottomRight.column(), SalesTableModel::ColumnCount - 1);
    // The row read shows its new figures and status at once.
    QCOMPARE(sales.CellText(50, 2), QStringLiteral("$30.00"));
    QCOMPARE(sales.RowTip(50), QStringLiteral("Read at 9:01 AM"));
    QCOMPARE(sales.CellText(51, 2), QStringLiteral("$20.00"));

    // Nothing more is told while nothing changes.
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
}

QTEST_MAIN(SalesListChanges)
#include "tst_sales_list_changes.moc"
