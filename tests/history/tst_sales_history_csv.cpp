// The share per day as a CSV file without the window: the same text whatever the locale, the name offered for it,
// and a file that cannot be written.

#include "TestFiles.h"

#include "history/SalesHistoryCsv.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Seven days from 7 December 2026. Only the second day is flagged as a new period. The last share,
// 1257.25, is large enough that a locale's digit grouping would show up in the text.
std::vector<DailySales::Day> Week()
{
    std::vector<DailySales::Day> days;
    const double shares[] = {0, 50, 0, 20, 0, 30, 1257.25};
    for (int n = 0; n < 7; ++n) {
        days.push_back({QDate(2026, 12, 7).addDays(n), shares[n], n == 1});
    }
    return days;
}

// Lines end with CRLF. Shares have two decimals, a dot and no grouping. The third field is "New
// period" on a flagged day and empty otherwise.
const QByteArray kWeek = "Date,Your Share,Pay Period\r\n"
                         "2026-12-07,0.00,\r\n"
                         "2026-12-08,50.00,New period\r\n"
                         "2026-12-09,0.00,\r\n"
                         "2026-12-10,20.00,\r\n"
                         "2026-12-11,0.00,\r\n"
                         "2026-12-12,30.00,\r\n"
                         "2026-12-13,1257.25,\r\n";

} // namespace

class SalesHistoryCsvTest : public QObject {
    Q_OBJECT

private slots:
    void textIsTheSameInEveryLocale_data();
    void textIsTheSameInEveryLocale();
    void noDaysGiveTheHeaderAlone();
    void fileIsWrittenForItsOwnerAlone();
    void unwritableFileIsTold();
    void nameOfferedNamesTheAccountAndThePeriod_data();
    void nameOfferedNamesTheAccountAndThePeriod();
};

void SalesHistoryCsvTest::textIsTheSameInEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    // Where the comma is the decimal separator the table writes money that way; the file never does.
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("C") << "C";
}

void SalesHistoryCsvTest::textIsTheSameInEveryLocale()
{
    QFETCH(QString, locale);
    // Changes the process-wide default locale. Each row sets its own, so the rows do not depend on
    // one another.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(SalesHistoryCsv::text(Week()), kWeek);
}

void SalesHistoryCsvTest::noDaysGiveTheHeaderAlone()
{
    // An empty list still gives the header line.
    QCOMPARE(SalesHistoryCsv::text({}), QByteArray("Date,Your Share,Pay Period\r\n"));
}

void SalesHistoryCsvTest::fileIsWrittenForItsOwnerAlone()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("week.csv"));
    QVERIFY(SalesHistoryCsv::write(fileName, Week()));
    QCOMPARE(readFile(fileName), kWeek);
    // Both the group and other read bits must be clear.
    QCOMPARE(QFile::permissions(fileName) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void SalesHistoryCsvTest::unwritableFileIsTold()
{
    QTemporaryDir dir;
    QString error;
    // A folder that does not exist makes the write fail and fills in the error text.
    QVERIFY(!SalesHistoryCsv::write(dir.filePath(QStringLiteral("no-such-folder/week.csv")), Week(), &error));
    QVERIFY(!error.isEmpty());
}

void SalesHistoryCsvTest::nameOfferedNamesTheAccountAndThePeriod_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("name");

    QTest::newRow("all accounts") << "All Accounts"
                                  << "All Accounts sales 2026-11-14 to 2026-12-13.csv";
    QTest::newRow("one account") << "Shop One"
                                 << "Shop One sales 2026-11-14 to 2026-12-13.csv";
    QTest::newRow("folder separators and Windows' refusals")
        << "A/B\\C:D*E?F\"G<H>I|J"
        << "A_B_C_D_E_F_G_H_I_J sales 2026-11-14 to 2026-12-13.csv";
    // Leading dots are dropped, so the name can neither hide the file nor point to a parent
    // folder.
    QTest::newRow("a name that would hide the file or climb") << "..hidden"
                                                              << "hidden sales 2026-11-14 to 2026-12-13.csv";
    // Trims both ends and folds each run of spaces and tabs into one space.
    QTest::newRow("runs of white space") << "  Shop \t Two "
                                         << "Shop Two sales 2026-11-14 to 2026-12-13.csv";
    // When nothing is left, "Account" takes the name's place.
    QTest::newRow("nothing left") << "..."
                                  << "Account sales 2026-11-14 to 2026-12-13.csv";
    QTest::newRow("letters beyond ASCII stay")
        << QStringLiteral("Café Zürich") << QStringLiteral("Café Zürich sales 2026-11-14 to 2026-12-13.csv");
}

void SalesHistoryCsvTest::nameOfferedNamesTheAccountAndThePeriod()
{
    QFETCH(QString, account);
    QFETCH(QString, name);
    QCOMPARE(SalesHistoryCsv::fileName(account, QDate(2026, 11, 14), QDate(2026, 12, 13)), name);
}

QTEST_GUILESS_MAIN(SalesHistoryCsvTest)
#include "tst_sales_history_csv.moc"
