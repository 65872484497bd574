/*
 * Checks readAccountPageFigures, which takes an account page's HTML and reads out the pay-period
 * sales, today's sales with their text as written, and the service's hour. Each data row builds a
 * page with servicePage or writes one by hand, and gives its expected optional figures as
 * QVariants, where a null value stands for a missing figure. The test function turns each result
 * through orNull and compares. A German default locale is set once for the whole run, so that any
 * parsing that followed the user's locale would misread the dollar figures.
 */
#include "monitor/AccountPageFigures.h"

#include <QTest>

namespace {

// The account page as the hidden browser gives its body: the service's tables, attributes unquoted.
QString servicePage(const QString& payPeriod, const QString& today, const QString& clock)
{
    // The three placeholders are filled in a single arg call, so text in one value is not
    // substituted again. The pay figure sits in the tableColumnNumeric cell, today's in the
    // right-aligned cell after "Today", and the clock in the cell after the time label.
    return QStringLiteral("<h1>Account alice</h1>\n<table class=dataTable width=100%><tbody>\n<tr><th>Period</th>"
                          "<th>Sales</th></tr>\n<tr><td>Current pay period</td><td class=tableColumnNumeric>%1</td>"
                          "</tr>\n</tbody></table>\n<table class=dataTable width=100%><tbody>\n<tr><td><b>Daily Sales "
                          "Snapshot</b></td><td>Today</td><td align=right>%2</td></tr>\n<tr><td>Clickbank time:</td>"
                          "<td>%3</td></tr>\n</tbody></table>\n")
        .arg(payPeriod, today, clock);
}

template <typename T> QVariant orNull(const std::optional<T>& value)
{
    // An empty optional becomes a null QVariant, which matches the rows' none; a present value
    // keeps its type T, which is why expected hours are built as qint16.
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

class AccountPageFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void readsTheThreeFigures_data();
    void readsTheThreeFigures();
};

void AccountPageFiguresTest::initTestCase()
{
    // The user's regional settings must not change how the service's figures read.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void AccountPageFiguresTest::readsTheThreeFigures_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QVariant>("payPeriod");
    QTest::addColumn<QVariant>("today");
    QTest::addColumn<QString>("todayText");
    QTest::addColumn<QVariant>("serviceHour");
    // none is the null QVariant that rows give for a figure that must be absent.
    const QVariant none;

    // "$1,234.56" reads as 1234.56, and the clock "14:05:33 PST" gives hour 14.
    QTest::newRow("the service's page") << servicePage("$1,234.56", "$12.34", "14:05:33 PST") << QVariant(1234.56)
                                        << QVariant(12.34) << "$12.34" << QVariant::fromValue(qint16(14));
    QTest::newRow("midnight's hour reads 0") << servicePage("$0.00", "$0.00", "0:15:00 PST") << QVariant(0.0)
                                             << QVariant(0.0) << "$0.00" << QVariant::fromValue(qint16(0));
    // The minus before the dollar sign gives -12, and a clock with neither seconds nor zone still
    // gives hour 9.
    QTest::newRow("a refund leaves the period below 0") << servicePage("-$12.00", "$0.00", "9:59") << QVariant(-12.0)
                                                        << QVariant(0.0) << "$0.00" << QVariant::fromValue(qint16(9));
    // The figure parses as 1250 despite the spaces, while todayText keeps " $1,250.00 " verbatim.
    QTest::newRow("today's text kept as written, spaces and all")
        << servicePage("$5.00", " $1,250.00 ", "23:59:59 PST") << QVariant(5.0) << QVariant(1250.0) << " $1,250.00 "
        << QVariant::fromValue(qint16(23));
    QTest::newRow("upper-case tags and markers")
        << QStringLiteral("<TABLE><TR><TD CLASS=tableColumnNumeric>$7.00</TD></TR></TABLE><TABLE><TR><TD><B>DAILY "
                          "SALES SNAPSHOT</B></TD><TD ALIGN=right>$3.00</TD></TR><TR><TD>CLICKBANK TIME:</TD>"
                          "<TD>5:00 PST</TD></TR></TABLE>")
        << QVariant(7.0) << QVariant(3.0) << "$3.00" << QVariant::fromValue(qint16(5));
    // Words yield no numbers, yet todayText still keeps "--" as written.
    QTest::newRow("figures that are words") << servicePage("n/a", "--", "noon") << none << none << "--" << none;
    // 99999 exceeds qint16's 32767, so the hour is absent rather than wrapped.
    QTest::newRow("an hour beyond 16 bits")
        << servicePage("$1.00", "$1.00", "99999:00") << QVariant(1.0) << QVariant(1.0) << "$1.00" << none;
    // Two pages are joined: the first match of each marker wins, giving 7, 3 and hour 5, not 9, 4
    // and 6.
    QTest::newRow("doubled markers: the first of each")
        << servicePage("$7.00", "$3.00", "5:00") + servicePage("$9.00", "$4.00", "6:00") << QVariant(7.0)
        << QVariant(3.0) << "$3.00" << QVariant::fromValue(qint16(5));
    // When the marker is missing, todayText is empty rather than absent.
    QTest::newRow("a page being updated")
        << QStringLiteral("<p>Our pages are being updated.</p>") << none << none << "" << none;
    QTest::newRow("no markup") << QString() << none << none << "" << none;
    // Only the browser's serialization drops the quotes; markup that keeps them matches no marker but the clock's.
    QTest::newRow("quoted attributes")
        << QStringLiteral("<td class=\"tableColumnNumeric\">$7.00</td><tr><td>Daily Sales Snapshot</td>"
                          "<td align=\"right\">$3.00</td></tr><tr><td>Clickbank time:</td><td>5:00</td></tr>")
        << none << none << "" << QVariant::fromValue(qint16(5));
    // Today's row ends before any figure cell, and the right-aligned cell in the next row is not
    // taken for it; with no time row, the hour is absent too.
    QTest::newRow("today's row without its figure cell")
        << QStringLiteral("<td class=tableColumnNumeric>$7.00</td><tr><td>Daily Sales Snapshot</td><td>Today</td>"
                          "</tr><tr><td align=right>$3.00</td></tr>")
        << QVariant(7.0) << none << "" << none;
}

void AccountPageFiguresTest::readsTheThreeFigures()
{
    QFETCH(QString, markup);
    QFETCH(QVariant, payPeriod);
    QFETCH(QVariant, today);
    QFETCH(QString, todayText);
    QFETCH(QVariant, serviceHour);
    const AccountPageFigures figures = readAccountPageFigures(markup);
    QCOMPARE(orNull(figures.payPeriod), payPeriod);
    QCOMPARE(orNull(figures.today), today);
    QCOMPARE(figures.todayText, todayText);
    QCOMPARE(orNull(figures.serviceHour), serviceHour);
}

QTEST_GUILESS_MAIN(AccountPageFiguresTest)
#include "tst_account_page_figures.moc"
