/*
 * Drives the sales-history window against a real SalesHistory database in a temporary folder,
 * refilled before every case with readings timed around a fixed clock. Each case builds a
 * frmHistory from that history, the manual clock, scripted prompts and the plugin host, and calls
 * reload(). It then picks an account and a range with showAccount and showRange, and reads the day
 * table, the total label and the bar set the chart plugin drew. The prompts are scripted, so an
 * export can be answered and its messages read back without real dialogs. One case points the
 * plugin host at a folder that does not exist, to show the window without its chart.
 */
#include "ManualClock.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"

#include "history/SalesHistory.h"
#include "plugins/host/Plugins.h"
#include "ui/dialogs/frmHistory.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

// Needed so frmHistory::Range can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(frmHistory::Range)

namespace {

// "Now" for every case: noon of 13 December 2026, local time.
const QDateTime kNow(QDate(2026, 12, 13), QTime(12, 0));

void Record(SalesHistory& history, const char* key, const char* nick, int daysAgo, int hour, double period,
            double today, double share)
{
    SalesReading reading;
    // The reading is dated daysAgo days before kNow, at the given hour. For example, daysAgo 5 at
    // hour 10 gives 8 December 2026, 10:00.
    reading.readAt = QDateTime(kNow.date().addDays(-daysAgo), QTime(hour, 0));
    reading.credentialKey = QLatin1String(key);
    reading.nick = QLatin1String(nick);
    reading.periodSales = period;
    reading.daySales = today;
    reading.serviceHour = hour;
    reading.sharePercent = share;
    // QVERIFY returns only from this helper, but a failed record is still reported against the
    // running test.
    QVERIFY(history.record(reading));
}

// Alpha, the whole share: 50 on its first day 40 days ago, 100 twenty days ago, a new pay period five days ago that
// opened with 50, then 30 and 12.50. Beta, half the share: 40 on its first day three days ago, 20 today.
void FillHistory(SalesHistory& history)
{
    Record(history, "account-a", "Alpha", 40, 9, 500, 50, 100);
    Record(history, "account-a", "Alpha", 20, 9, 600, 100, 100);
    Record(history, "account-a", "Alpha", 5, 10, 50, 50, 100);
    Record(history, "account-a", "Alpha", 1, 15, 80, 30, 100);
    Record(history, "account-a", "Alpha", 0, 9, 92.5, 12.5, 100);
    Record(history, "account-b", "Beta", 3, 8, 40, 40, 50);
    Record(history, "account-b", "Beta", 0, 10, 60, 20, 50);
}

// The chart's view and its bars, drawn by the chart plugin.
QChartView* ChartView(const frmHistory& window)
{
    // Null when the window holds something other than a chart view, as in the case without the
    // plugin.
    return qobject_cast<QChartView*>(window.chartWidget());
}

QBarSet* Bars(const frmHistory& window)
{
    const QList<QAbstractSeries*> series = ChartView(window)->chart()->series();
    // Gives null unless the chart holds exactly one series, so the caller's null check also
    // catches a chart with extra or missing series.
    return series.size() == 1 ? qobject_cast<QBarSeries*>(series.constFirst())->barSets().value(0) : nullptr;
}

} // namespace

class HistoryWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachRangeShowsItsDaysInTheChartAndTheTable_data();
    void eachRangeShowsItsDaysInTheChartAndTheTable();
    void accountsAreOfferedUnderTheirLatestNames();
    void hoveringABarShowsItsFigure();
    void exportAsksWhereAndSaysWhereItWrote();
    void withoutTheChartPluginTheTableStands();

private:
    // Recreated by init() for each case, so every case starts from the same seven readings in a
    // fresh database file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SalesHistory> m_history;
    // Fixed at kNow, so "today" is always 13 December 2026, whatever the real date.
    ManualClock m_clock{kNow};
    ScriptedPrompts m_prompts;
    // The plugin beside the test, as beside the program.
    Plugins m_plugins{{QCoreApplication::applicationDirPath()}};
};

void HistoryWindow::init()
{
    // The expected texts assume US formats: M/d/yyyy dates and "$" with a dot before the cents.
    // Setting the locale here also undoes the German locale a previous case may have set.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QVERIFY2(m_plugins.charts() != nullptr, "the chart plugin is built beside the test");
    m_dir = std::make_unique<QTemporaryDir>();
    m_history = std::make_unique<SalesHistory>(m_dir->filePath(QStringLiteral("history.sqlite")));
    QVERIFY(m_history->open());
    FillHistory(*m_history);
}

void HistoryWindow::cleanup()
{
    // The history goes first so its database file is closed before the temporary folder deletes
    // it.
    m_history.reset();
    m_dir.reset();
}

void HistoryWindow::eachRangeShowsItsDaysInTheChartAndTheTable_data()
{
    QTest::addColumn<frmHistory::Range>("range");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("todayShare");

    // The 7 days are 7 to 13 December. Alpha has 50 + 30 + 12.50 = 92.50, and Beta at half share
    // has 20 + 10 = 30, for 122.50. Today's share is 12.50 + 10 = 22.50.
    QTest::newRow("7 days, all") << frmHistory::Range::Last7Days << QString() << 7 << "$122.50"
                                 << "$22.50";
    // The 30 days reach back to 14 November, so they also take Alpha's 100 from 23 November:
    // 222.50. The 90 days also take the 50 from 3 November: 272.50.
    QTest::newRow("30 days, all") << frmHistory::Range::Last30Days << QString() << 30 << "$222.50"
                                  << "$22.50";
    QTest::newRow("90 days, all") << frmHistory::Range::Last90Days << QString() << 90 << "$272.50"
                                  << "$22.50";
    QTest::newRow("7 days, Beta") << frmHistory::Range::Last7Days << "account-b" << 7 << "$30.00"
                                  << "$10.00";
    // Alpha's period opened on 8 December, since its period sales fell from 600 to 50. That gives
    // 8 to 13 December, 6 days, with 50 + 30 + 12.50 = 92.50.
    QTest::newRow("pay period, Alpha") << frmHistory::Range::CurrentPayPeriod << "account-a" << 6 << "$92.50"
                                       << "$12.50";
    QTest::newRow("pay period, all") << frmHistory::Range::CurrentPayPeriod << QString() << 6 << "$122.50"
                                     << "$22.50";
    // Beta's history began within the period: its first reading opens its own.
    QTest::newRow("pay period, Beta") << frmHistory::Range::CurrentPayPeriod << "account-b" << 4 << "$30.00"
                                      << "$10.00";
}

void HistoryWindow::eachRangeShowsItsDaysInTheChartAndTheTable()
{
    QFETCH(frmHistory::Range, range);
    QFETCH(QString, account);
    QFETCH(int, days);
    QFETCH(QString, total);
    QFETCH(QString, todayShare);

    frmHistory window(*m_history, m_clock, m_prompts, m_plugins);
    // The calls follow the order a user works in: load the readings, pick the account (an empty
    // string means all accounts), then the range.
    window.reload();
    window.showAccount(account);
    window.showRange(range);

    QCOMPARE(window.tblDays()->rowCount(), days);
    QBarSet* const bars = Bars(window);
    QVERIFY(bars != nullptr);
    QCOMPARE(bars->count(), days);
    QCOMPARE(window.lblTotal()->text(), QStringLiteral("Total: ") + total);
    // The table begins with today, the chart ends with it; both write the day as the user's short date.
    const int last = days - 1;
    // The table is newest first, so row 0 is always kNow's date.
    QCOMPARE(window.tblDays()->item(0, 0)->text(), QStringLiteral("12/13/2026"));
    QCOMPARE(window.tblDays()->item(0, 1)->text(), todayShare);
    // The chart runs oldest first, so its last bar must hold the same share as the last entry of
    // days().
    QCOMPARE(bars->at(last), window.days().back().share);
    // The day a pay period began is marked in the table and its bar is drawn apart.
    for (int row = 0; row < days; ++row) {
        // Only Alpha's period began on 8 December. For Beta no row is marked, and in Beta's own
        // pay-period range that day is not even in the table.
        const bool newPeriod = window.tblDays()->item(row, 0)->text() == QLatin1String("12/8/2026") &&
                               account != QLatin1String("account-b");
        QCOMPARE(window.tblDays()->item(row, 2)->text(), newPeriod ? QStringLiteral("New period") : QString());
        // Row and bar run in opposite directions: in the 7-day table, row 5 is 8 December, which
        // is bar 6 - 5 = 1.
        QCOMPARE(bars->isBarSelected(last - row), newPeriod);
    }
}

void HistoryWindow::accountsAreOfferedUnderTheirLatestNames()
{
    // Alpha was renamed since; Gone is no longer in the project at all.
    Record(*m_history, "account-a", "Alpha Books", 0, 11, 92.5, 12.5, 100);
    // Sixty days back lies outside every range shown, yet the account must still be offered.
    Record(*m_history, "account-c", "Gone", 60, 9, 10, 10, 100);
    frmHistory window(*m_history, m_clock, m_prompts, m_plugins);
    window.reload();
    QStringList offered;
    for (int n = 0; n < window.cmbAccount()->count(); ++n) {
        offered << window.cmbAccount()->itemText(n);
    }
    // The combo starts with an entry for all accounts. Each account appears once, under the nick
    // of its newest reading.
    QCOMPARE(offered, (QStringList{"All Accounts", "Alpha Books", "Beta", "Gone"}));

    // A reload keeps the account chosen.
    window.showAccount(QStringLiteral("account-c"));
    // Reloading rebuilds the combo, and the chosen key must survive that rebuild.
    window.reload();
    QCOMPARE(window.cmbAccount()->currentText(), QStringLiteral("Gone"));
}

void HistoryWindow::hoveringABarShowsItsFigure()
{
    frmHistory window(*m_history, m_clock, m_prompts, m_plugins);
    window.reload();
    window.showRange(frmHistory::Range::Last7Days);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QChartView* const view = ChartView(window);
    QChart* chart = view->chart();
    auto* series = qobject_cast<QBarSeries*>(chart->series().constFirst());
    // The middle of today's bar (the last one) and of the day before the pay period began (no bar at all).
    const auto viewPoint = [&](int index, double value) {
        // The point is mapped from bar index and value to chart coordinates, then to the scene,
        // then to the view's viewport, where the mouse events go.
        const QPointF inChart = chart->mapToPosition(QPointF(index, value), series);
        return view->mapFromScene(chart->mapToScene(inChart));
    };
    // Index 6 is today in the 7-day range, and 11.25 is half of its 22.50, so the pointer sits
    // halfway up the bar.
    QTest::mouseMove(view->viewport(), viewPoint(6, 11.25));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("12/13/2026: $22.50"));
    // Index 1 is 8 December, and 25 is half of its 50.
    QTest::mouseMove(view->viewport(), viewPoint(1, 25));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("12/8/2026: $50.00 (a new pay period began)"));
}

void HistoryWindow::exportAsksWhereAndSaysWhereItWrote()
{
    // Where the comma is the decimal separator the table writes money that way; the file never does.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    // This reading is large enough that today's figure needs a thousands separator.
    Record(*m_history, "account-b", "Beta", 0, 11, 2529.5, 2000, 50);
    frmHistory window(*m_history, m_clock, m_prompts, m_plugins);
    window.reload();
    window.showRange(frmHistory::Range::Last7Days);
    QCOMPARE(window.tblDays()->item(0, 0)->text(), QStringLiteral("13.12.2026"));
    // The German locale groups thousands with "." and marks the decimals with ",", while keeping
    // the "$".
    QCOMPARE(window.tblDays()->item(0, 1)->text(), QStringLiteral("$1.257,25"));
    QVERIFY(window.lblExported()->isHidden());

    const QString fileName = m_dir->filePath(QStringLiteral("week.csv"));
    // The scripted prompt hands this path back as the user's choice of file.
    m_prompts.answerNextSaveFile(fileName);
    window.cmdExport()->click();
    QCOMPARE(m_prompts.saveFiles().size(), 1);
    const Prompts::SaveFile& asked = m_prompts.saveFiles().first();
    QCOMPARE(asked.title, QStringLiteral("Export Sales History"));
    // The proposal goes in the home folder and is named after the account choice and the range's
    // first and last dates in ISO form.
    QCOMPARE(asked.proposal, QDir::home().filePath(QStringLiteral("All Accounts sales 2026-12-07 to 2026-12-13.csv")));
    QCOMPARE(asked.filter, QStringLiteral("CSV files (*.csv)"));
    QVERIFY(m_prompts.messages().isEmpty());
    // The file always uses ISO dates, a dot before the decimals, no grouping, CRLF line ends and
    // oldest-first rows, with 0.00 for days without sales.
    QCOMPARE(readFile(fileName), QByteArray("Date,Your Share,Pay Period\r\n"
                                            "2026-12-07,0.00,\r\n"
                                            "2026-12-08,50.00,New period\r\n"
                                            "2026-12-09,0.00,\r\n"
                                            "2026-12-10,20.00,\r\n"
                                            "2026-12-11,0.00,\r\n"
                                            "2026-12-12,30.00,\r\n"
                                            "2026-12-13,1257.25,\r\n"));
    QVERIFY(!window.lblExported()->isHidden());
    QCOMPARE(window.lblExported()->text(), QStringLiteral("The sales history was written to %1.").arg(fileName));

    // Cancelled: nothing written, nothing said, the last notice stays.
    QVERIFY(QFile::remove(fileName));
    // No answer is queued before this click, and the test treats that as a cancelled save prompt.
    window.cmdExport()->click();
    QCOMPARE(m_prompts.saveFiles().size(), 2);
    QVERIFY(!QFile::exists(fileName));
    QVERIFY(m_prompts.messages().isEmpty());

    // A file that cannot be written is told in a box, and the notice goes.
    const QString nowhere = m_dir->filePath(QStringLiteral("no-such-folder/week.csv"));
    // The parent folder does not exist, so opening the file fails.
    m_prompts.answerNextSaveFile(nowhere);
    window.cmdExport()->click();
    QCOMPARE(m_prompts.messages().size(), 1);
    const Prompts::Message& box = m_prompts.messages().first();
    QCOMPARE(box.icon, Prompts::Icon::Exclamation);
    QCOMPARE(box.buttons, Prompts::Buttons::Ok);
    QCOMPARE(box.title, QStringLiteral("Export Sales History"));
    QCOMPARE(box.text, QStringLiteral("The sales history could not be written to %1.").arg(nowhere));
    QVERIFY(window.lblExported()->isHidden());
}

void HistoryWindow::withoutTheChartPluginTheTableStands()
{
    // This folder is never created, so no chart plugin can be found there.
    Plugins nowhere({m_dir->filePath(QStringLiteral("no-plugin"))});
    frmHistory window(*m_history, m_clock, m_prompts, nowhere);
    window.reload();
    window.showRange(frmHistory::Range::Last7Days);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A placeholder named lblNoChart takes the chart's place.
    QCOMPARE(window.chartWidget()->objectName(), QStringLiteral("lblNoChart"));
    QVERIFY(window.chartWidget()->isVisible());
    QVERIFY(window.findChildren<QChartView*>().isEmpty());
    QCOMPARE(window.tblDays()->rowCount(), 7);
    // The total is unchanged from the 7-day case with the chart, so the figures do not depend on
    // the plugin.
    QCOMPARE(window.lblTotal()->text(), QStringLiteral("Total: $122.50"));
}

QTEST_MAIN(HistoryWindow)
#include "tst_history_window.moc"
