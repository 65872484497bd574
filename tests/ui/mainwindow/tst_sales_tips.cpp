// The tips of the sales list and the totals strip read plainly, with times in the user's own clock: 12-hour in the
// United States, 24-hour in Germany.

#include "MainWindowFixture.h"

#include "monitor/AccountStatus.h"
#include "monitor/RefreshCycle.h"
#include "ui/mainwindow/AccountStatusIcon.h"
#include "ui/mainwindow/SalesList.h"
#include "ui/mainwindow/SalesTips.h"
#include "ui/mainwindow/TotalsStrip.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace {

// The two locales the tips are checked in; cleanup() puts kUs back as the default after each test,
// so a German case does not carry over into the next one.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

// Builds a local time on the given day of one fixed month. Cases that cross midnight therefore
// differ only in the day argument.
QDateTime At(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

} // namespace

// Tests the tip text for each status kind, for the refresh strip, for the hourly column and for
// the status legend in the header. Most cases run in both kUs and kDe.
class SalesTipsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { QLocale::setDefault(kUs); }
    void statusTipsReadPlainly_data();
    void statusTipsReadPlainly();
    void stripTipSaysWhenTheFiguresWereReadAndWhenTheNextComes_data();
    void stripTipSaysWhenTheFiguresWereReadAndWhenTheNextComes();
    void hourlyTipNamesTheServicesHour_data();
    void hourlyTipNamesTheServicesHour();
    void headerTipShowsEachStatusPictureWithItsMeaning();
    void windowShowsTheTipsAfterARefresh_data();
    void windowShowsTheTipsAfterARefresh();
};

void SalesTipsTest::initTestCase()
{
    QLocale::setDefault(kUs);
    UseTemporaryDataFolder();
}

// Every case becomes two rows, named "case, en_US" and "case, de_DE". The test sets the status
// time to 16:40 on day 13, so later (17:40 the same day) prints as a bare time, while tomorrow
// (9:00 on day 14) also prints its date.
void SalesTipsTest::statusTipsReadPlainly_data()
{
    using Kind = AccountStatus::Kind;
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<AccountStatus::Kind>("kind");
    QTest::addColumn<LoadFailure>("failure");
    QTest::addColumn<QDateTime>("heldUntil");
    QTest::addColumn<QString>("tip");
    // A null date-time, for kinds whose tip has no held-until part.
    const QDateTime none;
    const QDateTime later = At(13, 17, 40);
    const QDateTime tomorrow = At(14, 9, 0);
    // Holds one status setup with its expected tip in each of the two locales.
    struct Case {
        const char* name;
        Kind kind;
        LoadFailure failure;
        QDateTime heldUntil;
        QString us;
        QString de;
    };
    const Case cases[] = {
        {"not read", Kind::NotRead, LoadFailure::None, none, "Not read yet", "Not read yet"},
        {"read", Kind::Read, LoadFailure::None, none, QStringLiteral("Read at 4:40 PM"), "Read at 16:40"},
        {"refused", Kind::Refused, LoadFailure::None, none,
         QStringLiteral("Sign-in refused at 4:40 PM: check the login and password"),
         "Sign-in refused at 16:40: check the login and password"},
        {"not recognised", Kind::NotRecognised, LoadFailure::None, none,
         QStringLiteral("Page not recognised at 4:40 PM: the service showed a page this program does not know"),
         "Page not recognised at 16:40: the service showed a page this program does not know"},
        {"time-out", Kind::NoAnswer, LoadFailure::TimedOut, none,
         QStringLiteral("No answer at 4:40 PM: the service took too long"),
         "No answer at 16:40: the service took too long"},
        {"cannot connect", Kind::NoAnswer, LoadFailure::CannotConnect, none,
         QStringLiteral("No answer at 4:40 PM: could not connect to the service"),
         "No answer at 16:40: could not connect to the service"},
        {"certificate", Kind::NoAnswer, LoadFailure::CertificateRefused, none,
         QStringLiteral("No answer at 4:40 PM: the service's certificate was refused"),
         "No answer at 16:40: the service's certificate was refused"},
        {"other failure", Kind::NoAnswer, LoadFailure::Other, none,
         QStringLiteral("No answer at 4:40 PM: the page did not load"), "No answer at 16:40: the page did not load"},
        {"keychain", Kind::WaitingForKeychain, LoadFailure::None, none,
         QStringLiteral("Waiting since 4:40 PM for the system keychain to give the password"),
         "Waiting since 16:40 for the system keychain to give the password"},
        {"API refused", Kind::ApiRefused, LoadFailure::None, later,
         QStringLiteral("API key refused, or the day's quota is used up, at 4:40 PM: next try after 5:40 PM"),
         "API key refused, or the day's quota is used up, at 16:40: next try after 17:40"},
        {"API refused till tomorrow", Kind::ApiRefused, LoadFailure::None, tomorrow,
         QStringLiteral("API key refused, or the day's quota is used up, at 4:40 PM: next try after 12/14/26 9:00 AM"),
         "API key refused, or the day's quota is used up, at 16:40: next try after 14.12.26 09:00"},
        {"API answer not understood", Kind::NotUnderstood, LoadFailure::None, none,
         QStringLiteral("API answer not understood at 4:40 PM"), "API answer not understood at 16:40"},
        {"held back", Kind::HeldBack, LoadFailure::None, later,
         QStringLiteral("Held back at 4:40 PM: the service is asked again from 5:40 PM"),
         "Held back at 16:40: the service is asked again from 17:40"},
        {"held back till tomorrow", Kind::HeldBack, LoadFailure::None, tomorrow,
         QStringLiteral("Held back at 4:40 PM: the service is asked again from 12/14/26 9:00 AM"),
         "Held back at 16:40: the service is asked again from 14.12.26 09:00"},
    };
    for (const Case& c : cases) {
        QTest::addRow("%s, en_US", c.name) << kUs << c.kind << c.failure << c.heldUntil << c.us;
        QTest::addRow("%s, de_DE", c.name) << kDe << c.kind << c.failure << c.heldUntil << c.de;
    }
    // The C locale has no clock of its own: hours and minutes, and the ISO date.
    QTest::newRow("read, C") << QLocale::c() << Kind::Read << LoadFailure::None << none
                             << QStringLiteral("Read at 16:40");
    // The C locale writes the held-until date as year-month-day, where the US and German rows use
    // the short locale date.
    QTest::newRow("held back till tomorrow, C")
        << QLocale::c() << Kind::HeldBack << LoadFailure::None << tomorrow
        << QStringLiteral("Held back at 16:40: the service is asked again from 2026-12-14 09:00");
}

void SalesTipsTest::statusTipsReadPlainly()
{
    QFETCH(QLocale, locale);
    QFETCH(AccountStatus::Kind, kind);
    QFETCH(LoadFailure, failure);
    QFETCH(QDateTime, heldUntil);
    QFETCH(QString, tip);
    // The default locale is set before describe() because the expected times follow it; cleanup()
    // restores kUs afterwards.
    QLocale::setDefault(locale);
    AccountStatus status;
    status.kind = kind;
    // Fixed at 16:40 on day 13, which is the time every expected tip in the table shows.
    status.time = At(13, 16, 40);
    status.failure = failure;
    status.heldUntil = heldUntil;
    // The service's hour has a tip of its own, on the hourly amount.
    status.serviceHour = 13;
    QCOMPARE(status.describe(), tip);
}

void SalesTipsTest::stripTipSaysWhenTheFiguresWereReadAndWhenTheNextComes_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDateTime>("lastEnd");
    QTest::addColumn<QDateTime>("nextDue");
    QTest::addColumn<QString>("tip");
    // Ended and next are 30 minutes apart on the same day, so both print as bare times.
    const QDateTime ended = At(13, 16, 42);
    const QDateTime next = At(13, 17, 12);
    QTest::newRow("en_US") << kUs << ended << next << QStringLiteral("Updated 4:42 PM, next at 5:12 PM");
    QTest::newRow("de_DE") << kDe << ended << next << QStringLiteral("Updated 16:42, next at 17:12");
    // A null last end gives "Not updated yet" in place of the update time.
    QTest::newRow("en_US, no refresh ended yet")
        << kUs << QDateTime() << next << QStringLiteral("Not updated yet, next at 5:12 PM");
    // A null next-due time means automatic refresh is off, and the tip says so after a semicolon.
    QTest::newRow("de_DE, refreshing switched off")
        << kDe << ended << QDateTime() << QStringLiteral("Updated 16:42; automatic refresh is off");
    // The time passed as now is 23:55 on day 13. Due at 00:20 on day 14, the next refresh falls on
    // a later day than both the last end and now, and its tip includes the date.
    QTest::newRow("en_US, next after midnight")
        << kUs << At(13, 23, 50) << At(14, 0, 20) << QStringLiteral("Updated 11:50 PM, next at 12/14/26 12:20 AM");
    QTest::newRow("de_DE, next after midnight")
        << kDe << At(13, 23, 50) << At(14, 0, 20) << QStringLiteral("Updated 23:50, next at 14.12.26 00:20");
}

void SalesTipsTest::stripTipSaysWhenTheFiguresWereReadAndWhenTheNextComes()
{
    QFETCH(QLocale, locale);
    QFETCH(QDateTime, lastEnd);
    QFETCH(QDateTime, nextDue);
    QFETCH(QString, tip);
    QLocale::setDefault(locale);
    QCOMPARE(SalesTips::RefreshTimes(lastEnd, nextDue, At(13, 23, 55)), tip);
}

void SalesTipsTest::hourlyTipNamesTheServicesHour_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("tip");
    // Hours 13 and 1 print as plain numbers, while 0 stands for an hour not read yet and gets a
    // different sentence.
    QTest::newRow("hour 13") << 13 << "Today's share divided by the service's hour, 13";
    QTest::newRow("hour 1") << 1 << "Today's share divided by the service's hour, 1";
    QTest::newRow("hour not known yet") << 0 << "Shown once a refresh has read the service's hour";
}

void SalesTipsTest::hourlyTipNamesTheServicesHour()
{
    QFETCH(int, hour);
    QFETCH(QString, tip);
    QCOMPARE(SalesTips::Hourly(hour), tip);
}

void SalesTipsTest::headerTipShowsEachStatusPictureWithItsMeaning()
{
    // The legend is HTML. The test checks it twice: once as the text it renders to, and once for
    // the pictures it names.
    const QString legend = SalesTips::StatusLegend();
    QTextDocument shown;
    shown.setHtml(legend);
    using Kind = AccountStatus::Kind;
    // The order matters: the meanings are compared line by line, and the picture sources are
    // matched against these kinds one after another.
    const QList<std::pair<Kind, QString>> expected = {
        {Kind::Read, "Read at the last refresh"},
        {Kind::Refused, "Sign-in or API key refused"},
        {Kind::NotRecognised, "Page or answer not understood"},
        {Kind::NoAnswer, "No answer from the service"},
        {Kind::HeldBack, "Waiting: for the keychain, or to ask the service again"},
        {Kind::NotRead, "Not read yet"},
    };
    // In plain text each picture becomes an object replacement character, which is removed. The
    // text is then split on newlines with the spaces around them, and empty pieces are dropped,
    // leaving one meaning per line.
    QCOMPARE(shown.toPlainText()
                 .remove(QChar::ObjectReplacementCharacter)
                 .split(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), Qt::SkipEmptyParts),
             [&expected] {
                 QStringList meanings;
                 for (const auto& line : expected) {
                     meanings << line.second;
                 }
                 return meanings;
             }());
    // Each picture reaches the tip, as the list shows it.
    const QRegularExpression source(QStringLiteral("src=\"([^\"]+)\""));
    auto match = source.globalMatch(legend);
    for (const auto& [kind, meaning] : expected) {
        QVERIFY2(match.hasNext(), qPrintable(meaning));
        const QUrl address(match.next().captured(1));
        // The picture is looked up through the same QTextDocument that parsed the HTML. A null
        // image means the legend names a picture this document cannot find.
        const QImage picture = shown.resource(QTextDocument::ImageResource, address).value<QImage>();
        QVERIFY2(!picture.isNull(), qPrintable(meaning));
        // Both images are converted to ARGB32, so that only pixels are compared and not storage
        // formats, against the 16-pixel icon the list uses for that kind.
        QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32),
                 AccountStatusIcon(kind).pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32));
    }
    // Leftover matches would mean the legend shows more pictures than there are meanings.
    QVERIFY(!match.hasNext());
}

void SalesTipsTest::windowShowsTheTipsAfterARefresh_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("rowTip");
    QTest::addColumn<QString>("stripTip");
    // A read at 9:00 with the next refresh due at 9:30. The strip tip has a second line after the
    // newline.
    QTest::newRow("en_US") << kUs << QStringLiteral("Read at 9:00 AM")
                           << QStringLiteral("Updated 9:00 AM, next at 9:30 AM\nEvery account is current");
    QTest::newRow("de_DE") << kDe << QStringLiteral("Read at 09:00")
                           << QStringLiteral("Updated 09:00, next at 09:30\nEvery account is current");
}

void SalesTipsTest::windowShowsTheTipsAfterARefresh()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, rowTip);
    QFETCH(QString, stripTip);
    QLocale::setDefault(locale);
    MainWindowFixture f;
    f.addAccount(QStringLiteral("Main Store"), 100, 10, 100);
    frmMain& window = f.window();
    window.Load();
    const SalesTableModel& sales = window.lstSales()->sales();
    // Before any read, the tip on column HourlyColumn - 1 says that the hour is not known yet, the
    // same text as SalesTips::Hourly(0).
    QCOMPARE(sales.index(0, SalesTableModel::HourlyColumn - 1).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Shown once a refresh has read the service's hour"));
    // Only the first line of the strip tip, the part before the first newline, is compared here.
    QCOMPARE(window.totals()->toolTip().section(QLatin1Char('\n'), 0, 0),
             locale == kUs ? QStringLiteral("Not updated yet, next at 9:30 AM")
                           : QStringLiteral("Not updated yet, next at 09:30"));

    // The page reports a service clock of 13:05, so the hourly tip must name hour 13.
    f.completeAccountPage(QStringLiteral("$4,388.10"), QStringLiteral("$578.40"), QStringLiteral("13:05"));
    QVERIFY(!window.cycle().refreshing());
    for (int column = 0; column < SalesTableModel::ColumnCount; ++column) {
        const QString tip = sales.index(0, column).data(Qt::ToolTipRole).toString();
        // Every column except the hourly one carries the row's status tip.
        QCOMPARE(tip, column == SalesTableModel::HourlyColumn - 1
                          ? QStringLiteral("Today's share divided by the service's hour, 13")
                          : rowTip);
    }
    QCOMPARE(window.totals()->toolTip(), stripTip);
    // The legend is the tip of the header over column 0.
    QCOMPARE(sales.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), SalesTips::StatusLegend());

    // Ten minutes on, the next refresh is still due at the same time.
    f.clock.advanceMinutes(10);
    // The tip is unchanged after time moves on, so it states a fixed next time and not a
    // countdown.
    QCOMPARE(window.totals()->toolTip(), stripTip);
}

QTEST_MAIN(SalesTipsTest)
#include "tst_sales_tips.moc"
