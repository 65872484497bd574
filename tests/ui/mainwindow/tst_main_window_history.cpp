/*
 * Checks that account-page readings reach SalesHistory through frmMain's refreshes, that an
 * unreadable history file leaves monitoring running with a single notice, and that the Sales
 * History window can be driven from the keyboard. Each test builds a MainWindowFixture, opens the
 * history before window.Load() so the first page read is recorded, and then feeds readings with
 * completeAccountPage. Between readings the fixture's clock is moved forward, so each reading gets
 * its own time. The history that is kept is checked through SalesHistory::readings and through the
 * frmHistory window that the Sales History menu entry opens.
 */
#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "history/SalesHistory.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/mainwindow/SalesList.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>

// The main window keeps every account page it reads in the sales history and shows it in "Sales History"; a history
// that cannot be kept is said once and changes nothing else.
class MainWindowHistory : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so all fixtures of this test case use the data folder it
    // sets up, and that folder holds the history.sqlite the damaged-history test overwrites.
    void initTestCase() { UseTemporaryDataFolder(); }
    void init();
    void eachChangedReadingIsKeptAndOutlivesItsAccount();
    void aDamagedHistoryIsSaidOnceAndTheMonitoringGoesOn();
    void theHistoryWindowIsReachedAndUsedFromTheKeyboard();

private:
    // Replaced in init before every test, so a file exported by one test never exists for the
    // next; only the keyboard test writes into it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Triggers Refresh Now before answering, so the page that completeAccountPage fills in belongs to
// a new refresh; the three texts are the pay-period sales, today's sales and the service clock, in
// that order.
void Refresh(MainWindowFixture& f, const char* payPeriod, const char* today, const char* clock)
{
    f.window().menus().mnuRefresh->trigger();
    f.completeAccountPage(QLatin1String(payPeriod), QLatin1String(today), QLatin1String(clock));
}

} // namespace

void MainWindowHistory::init()
{
    // The dollar amounts fed in and compared, such as "$300.00" and "$45.00", are written for the
    // US locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    m_dir = std::make_unique<QTemporaryDir>();
}

void MainWindowHistory::eachChangedReadingIsKeptAndOutlivesItsAccount()
{
    MainWindowFixture f;
    // The 50 is the account's share, and it comes back as the reading's sharePercent of 50.0.
    f.addAccount(QStringLiteral("Alpha"), 50);
    SalesHistory& history = f.program->history();
    frmMain& window = f.window();
    // The history has to be open before Load, otherwise the first reading would have nowhere to
    // go.
    QVERIFY(history.open());
    window.Load();
    f.completeAccountPage(QStringLiteral("$300.00"), QStringLiteral("$40.00"), QStringLiteral("4:10"));
    // Thirty minutes between refreshes gives each reading its own readAt; the service hour still
    // comes from the clock text, not from this clock.
    f.clock.setNow(f.clock.now().addSecs(30 * 60));
    Refresh(f, "$300.00", "$40.00", "4:40");
    f.clock.setNow(f.clock.now().addSecs(30 * 60));
    Refresh(f, "$50.00", "$50.00", "5:10");

    // Reading from one day before the final time takes in all three refreshes, which span one
    // hour.
    const std::vector<SalesReading> kept = history.readings(QString(), f.clock.now().addDays(-1));
    QCOMPARE(kept.size(), size_t(2));
    QCOMPARE(kept[0].nick, QStringLiteral("Alpha"));
    QCOMPARE(kept[0].readAt, QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    QCOMPARE(kept[0].periodSales, 300.0);
    QCOMPARE(kept[0].daySales, 40.0);
    // The hour part of the "4:10" clock text.
    QCOMPARE(kept[0].serviceHour, 4);
    QCOMPARE(kept[0].sharePercent, 50.0);
    QCOMPARE(kept[1].periodSales, 50.0);
    QCOMPARE(kept[1].serviceHour, 5);
    // The drop in pay-period sales from $300.00 to $50.00 is the case recorded as a new pay
    // period.
    QVERIFY(kept[1].newPeriod);
    // A history that works raises no notice.
    QVERIFY(window.notice()->isHidden());

    // Removing the account asks nothing more than before and leaves its history.
    window.lstSales()->SelectRow(0);
    // One Yes is queued for the delete confirmation; the message count below being 1 shows that
    // keeping the history adds no second question.
    f.prompts.answerNextMessage(Prompts::Answer::Yes);
    window.menus().mnuDeleteAccount->trigger();
    QCOMPARE(f.prompts.messages().size(), 1);
    // The account itself is gone, so whatever the history window lists below comes from the kept
    // readings alone.
    QCOMPARE(f.project.Accounts().Count(), 0);
    window.menus().mnuSalesHistory->trigger();
    frmHistory* shown = window.historyWindow();
    QVERIFY(shown != nullptr && shown->isVisible());
    // Index 0 is the window's own first entry; the deleted account is still offered at index 1
    // because its readings outlive it.
    QCOMPARE(shown->cmbAccount()->count(), 2);
    QCOMPARE(shown->cmbAccount()->itemText(1), QStringLiteral("Alpha"));
    // Its first reading brought its day (half of $40.00), the new pay period its $50.00 (half of it): today, the
    // table's first row.
    QCOMPARE(shown->tblDays()->item(0, 1)->text(), QStringLiteral("$45.00"));
}

void MainWindowHistory::aDamagedHistoryIsSaidOnceAndTheMonitoringGoesOn()
{
    MainWindowFixture f;
    // 16 KiB of random bytes, so the file is not a database the history could open.
    QByteArray noise(16 * 1024, '\0');
    // A fixed seed gives the same bytes on every run, so the comparison of the file afterwards is
    // repeatable.
    QRandomGenerator generator(62);
    // fillRange writes 32-bit words, so the count is the byte size over 4: 16384 / 4 = 4096 words.
    generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString historyFile = f.data.filePath(QStringLiteral("history.sqlite"));
    // Written before the fixture's history opens it, so open() below meets the damaged file.
    writeFile(historyFile, noise);

    f.addAccount(QStringLiteral("Alpha"));
    SalesHistory& history = f.program->history();
    frmMain& window = f.window();
    // Opening fails, yet the test goes on to show that refreshing is not affected.
    QVERIFY(!history.open());
    window.Load();
    f.completeAccountPage(QStringLiteral("$300.00"), QStringLiteral("$40.00"), QStringLiteral("4:10"));
    Refresh(f, "$320.00", "$60.00", "4:40");

    // Column 2 shows today's $60.00 from the second reading, so the refresh completed despite the
    // broken history.
    QCOMPARE(window.lstSales()->CellText(0, 2), QStringLiteral("$60.00"));
    // Items(1) is the only account here; its stored pay-period figure follows the second page's
    // $320.00.
    QCOMPARE(f.project.Accounts().Items(1)->LastPeriodSales(), 320.0);
    // isVisibleTo is used because the window is never shown; plain isVisible would be false
    // regardless of the notice.
    QVERIFY(window.notice()->isVisibleTo(&window));
    const QString notice = window.notice()->text();
    // Two readings failed to be kept, yet the notice mentions the sales history exactly once.
    QCOMPARE(notice.count(QStringLiteral("sales history")), 1);
    QVERIFY2(notice.contains(QStringLiteral("history.sqlite")), qPrintable(notice));
    // The damaged file is left byte for byte as it was: nothing is repaired or overwritten.
    QCOMPARE(readFile(historyFile), noise);

    // The window still opens, and says why it has nothing to show.
    window.menus().mnuSalesHistory->trigger();
    // lblOff is the label the history window shows when it has no history to work with.
    QVERIFY(window.historyWindow()->findChild<QLabel*>(QStringLiteral("lblOff"))->isVisible());
    // Only the window's first entry is listed, since no reading could be stored.
    QCOMPARE(window.historyWindow()->cmbAccount()->count(), 1);
}

// The window must be shown and active here, unlike the other tests, because key clicks go to the
// focused widget.
void MainWindowHistory::theHistoryWindowIsReachedAndUsedFromTheKeyboard()
{
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Alpha"));
    frmMain& window = f.window();
    QVERIFY(f.program->history().open());
    window.Load();
    f.completeAccountPage(QStringLiteral("$300.00"), QStringLiteral("$40.00"), QStringLiteral("4:10"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Ctrl+H is the Sales History shortcut that the menu test expects.
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    frmHistory* shown = window.historyWindow();
    QVERIFY(shown != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // QTRY waits because focus reaches the account box only after the new window is activated.
    QTRY_COMPARE(QApplication::focusWidget(), shown->cmbAccount());

    // Alt+P is the mnemonic that takes focus to the range box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), shown->cmbRange());
    // One step down from the initial range selects "Last 90 Days", and the table then holds one
    // row per day.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(shown->cmbRange()->currentText(), QStringLiteral("Last 90 Days"));
    QCOMPARE(shown->tblDays()->rowCount(), 90);
    // The tab order runs range box, table, Export button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), shown->tblDays());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), shown->cmdExport());

    // The save box, answered with the file's name, offers one that names the account and the period.
    const QString fileName = m_dir->filePath(QStringLiteral("quarter.csv"));
    // The save-file answer is queued before the button is pressed, because the dialog is asked for
    // while the key is handled.
    f.prompts.answerNextSaveFile(fileName);
    // Space presses the focused Export button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.prompts.saveFiles().size(), 1);
    // The proposed name starts with the account box's entry and spans the 90 days ending on the
    // clock's day.
    QCOMPARE(QFileInfo(f.prompts.saveFiles().first().proposal).fileName(),
             QStringLiteral("All Accounts sales 2026-09-15 to 2026-12-13.csv"));
    QCOMPARE(shown->lblExported()->text(), QStringLiteral("The sales history was written to %1.").arg(fileName));
    QVERIFY(shown->lblExported()->isVisible());
    const QList<QByteArray> lines = readFile(fileName).split('\n');
    // Lines end in CRLF, so splitting on '\n' leaves a '\r' on each.
    QCOMPARE(lines.first(), QByteArray("Date,Your Share,Pay Period\r"));
    // A header, 90 day rows and the empty piece after the final line break.
    QCOMPARE(lines.size(), 1 + 90 + 1);
    // Index 90 is the last day row, today, holding the $40.00 reading and an empty pay-period
    // field.
    QCOMPARE(lines.at(90), QByteArray("2026-12-13,40.00,\r"));

    // Escape closes the history window.
    QTest::keyClick(shown, Qt::Key_Escape);
    QVERIFY(!shown->isVisible());
}

QTEST_MAIN(MainWindowHistory)
#include "tst_main_window_history.moc"
