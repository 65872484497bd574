/*
 * Checks, under a German default locale, how text cut from the service's pages becomes numbers and
 * how the service's addresses are judged. Amounts are read only in the service's form, with a
 * dollar sign, commas between thousands and a point before the cents. Each amount is sorted as
 * readable, out of range or not a number, and any amount that passes must come back unchanged
 * through the project file's text form. Hours are read as whole 16-bit numbers. Sign-in and
 * account pages are recognised from the parsed scheme, host and path, never from the address text
 * as a whole.
 */
#include "base/RegionalText.h"
#include "monitor/ServiceAddresses.h"
#include "monitor/ServiceFigures.h"

#include <QLocale>
#include <QTest>

// The service's figures and addresses, read the same way whatever the user's regional settings.
class ServiceFiguresAndAddresses : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void amountsReadInTheServiceFormat_data();
    void amountsReadInTheServiceFormat();
    void amountsNoPageShowsAreOutOfRange_data();
    void amountsNoPageShowsAreOutOfRange();
    void amountsInRangeRoundTripThroughTheFilesDigits_data();
    void amountsInRangeRoundTripThroughTheFilesDigits();
    void hoursReadAsWholeNumbers_data();
    void hoursReadAsWholeNumbers();
    void signInStartsOverPlainHttpAtTheServiceHost();
    void credentialsPageRecognisedByItsParsedAddress_data();
    void credentialsPageRecognisedByItsParsedAddress();
    void accountPageRecognisedByItsParsedAddress_data();
    void accountPageRecognisedByItsParsedAddress();
};

void ServiceFiguresAndAddresses::initTestCase()
{
    // A decimal comma and a point between thousands: the user's conversion would misread every figure.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void ServiceFiguresAndAddresses::amountsReadInTheServiceFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<double>("expected");

    QTest::newRow("grouped with cents") << "$1,234.56" << true << 1234.56;
    QTest::newRow("millions") << "$1,234,567.89" << true << 1234567.89;
    QTest::newRow("zero with spaces around") << "  $0.00 " << true << 0.0;
    QTest::newRow("no currency sign") << "200" << true << 200.0;
    // The minus may stand before or after the dollar sign; both read as -5.25.
    QTest::newRow("minus in front") << "-$5.25" << true << -5.25;
    QTest::newRow("minus after the sign") << "$-5.25" << true << -5.25;
    // Refused even under the German default: in the service's form this is not 1234.56, so the
    // text is not read through the user's locale.
    QTest::newRow("regional form is not the service's") << "$1.234,56" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("a word") << "n/a" << false << 0.0;
    // A spelled-out infinity is refused, although it names a number.
    QTest::newRow("infinity") << "inf" << false << 0.0;
    // Markup left after the figure means the cut from the page was wrong, so the whole text is
    // refused rather than read up to the tag.
    QTest::newRow("markup left in the cut") << "$1.00</td>" << false << 0.0;
}

void ServiceFiguresAndAddresses::amountsReadInTheServiceFormat()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(double, expected);
    const std::optional<double> amount = ReadServiceAmount(text);
    QCOMPARE(amount.has_value(), readable);
    if (readable) {
        // Dereferenced only when a value came back; refused rows carry 0.0 in the expected column,
        // which is never compared.
        QCOMPARE(*amount, expected);
    }
}

void ServiceFiguresAndAddresses::amountsNoPageShowsAreOutOfRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    const int amount = int(ServiceAmountKind::Amount);
    const int outOfRange = int(ServiceAmountKind::OutOfRange);
    // Forty digits, 1234567890 four times: far past the billion limit.
    const QString forty = QStringLiteral("1234567890").repeated(4);
    // The largest double, written out in full as a page could.
    const QString largestDouble = QString::number(1.7976931348623157e308, 'f', 0);

    QTest::newRow("a billion") << "$1,000,000,000.00" << amount;
    // The limit is a billion inclusive: a single cent more is out of range.
    QTest::newRow("a cent over a billion") << "$1,000,000,000.01" << outOfRange;
    QTest::newRow("40 digits") << "$" + forty << outOfRange;
    QTest::newRow("40 digits below zero") << "-$" + forty + ".00" << outOfRange;
    QTest::newRow("the largest double") << "$" + largestDouble << outOfRange;
    // A 1 with 400 zeros lies beyond any double, and is still sorted as out of range rather than
    // as not a number.
    QTest::newRow("beyond any double") << "1" + QString(400, QLatin1Char('0')) << outOfRange;
    // A third decimal digit that is not zero is finer than a cent and counts as out of range;
    // zeros after the cents, as in the next row, do not.
    QTest::newRow("finer than cents") << "$1.234" << outOfRange;
    QTest::newRow("zeros after the cents") << "$1.2300" << amount;
    QTest::newRow("a word") << "n/a" << int(ServiceAmountKind::NotANumber);
}

void ServiceFiguresAndAddresses::amountsNoPageShowsAreOutOfRange()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(ServiceAmountKindOf(text)), kind);
    // ReadServiceAmount yields a value exactly when ServiceAmountKindOf says Amount, so the two
    // sort every text alike.
    QCOMPARE(ReadServiceAmount(text).has_value(), kind == int(ServiceAmountKind::Amount));
}

void ServiceFiguresAndAddresses::amountsInRangeRoundTripThroughTheFilesDigits_data()
{
    QTest::addColumn<QString>("text");
    for (const char* text : {"$999,999,999.99", "$1,000,000,000.00", "$123,456,789.07", "$0.01", "$0.07",
                             "$99,999,999.99", "-$999,999,999.99", "$1,234.56"}) {
        QTest::newRow(text) << QString::fromLatin1(text);
    }
}

// The project file keeps figures in 15 significant digits: every amount a page may show comes back exactly.
void ServiceFiguresAndAddresses::amountsInRangeRoundTripThroughTheFilesDigits()
{
    QFETCH(QString, text);
    const std::optional<double> amount = ReadServiceAmount(text);
    QVERIFY(amount);
    const QString written = DoubleToText(*amount);
    // DoubleToText must write plain digits. A text with an exponent fails here even if it would
    // read back equal.
    QVERIFY2(!written.contains(QLatin1Char('e'), Qt::CaseInsensitive), qPrintable(written));
    // The read-back value must equal the first read exactly. For example 999,999,999.99 has 11
    // significant digits, within the file's 15.
    QCOMPARE(TextToDouble(written), amount);
}

void ServiceFiguresAndAddresses::hoursReadAsWholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("expected");

    QTest::newRow("afternoon") << "14" << true << 14;
    QTest::newRow("midnight") << "0" << true << 0;
    QTest::newRow("spaces around") << " 9 " << true << 9;
    // Halves go to the even neighbour: 14.5 rounds down to 14 and 15.5 up to 16, so a fraction is
    // rounded, not refused.
    QTest::newRow("half rounds to even, down") << "14.5" << true << 14;
    QTest::newRow("half rounds to even, up") << "15.5" << true << 16;
    QTest::newRow("empty") << "" << false << 0;
    // 40000 exceeds 32767, the largest qint16, so it is refused rather than wrapped.
    QTest::newRow("too big for 16 bits") << "40000" << false << 0;
    QTest::newRow("a word") << "noon" << false << 0;
}

void ServiceFiguresAndAddresses::hoursReadAsWholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, expected);
    const std::optional<qint16> hour = ReadServiceWholeNumber(text);
    QCOMPARE(hour.has_value(), readable);
    if (readable) {
        QCOMPARE(int(*hour), expected);
    }
}

void ServiceFiguresAndAddresses::signInStartsOverPlainHttpAtTheServiceHost()
{
    // Sign-in starts at the plain http address, yet the next test refuses that same address as the
    // credentials page: only its https form counts there.
    QCOMPARE(ServiceSignInAddress(), QStringLiteral("http://www.clickbank.com/login.htm"));
}

void ServiceFiguresAndAddresses::credentialsPageRecognisedByItsParsedAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("signInPage");

    QTest::newRow("secure sign-in page") << "https://www.clickbank.com/login.htm" << true;
    QTest::newRow("with .html and a query") << "https://www.clickbank.com/login.html?x=1" << true;
    // The host is compared without regard to case.
    QTest::newRow("host in capitals") << "https://WWW.ClickBank.COM/login.htm" << true;
    QTest::newRow("plain http") << "http://www.clickbank.com/login.htm" << false;
    QTest::newRow("look-alike host") << "https://www.clickbank.com.evil.example/login.htm" << false;
    // The service host in the path, the query or the user-name part does not count: only the
    // parsed host is compared.
    QTest::newRow("service host in the path") << "https://evil.example/https://www.clickbank.com/login.htm" << false;
    QTest::newRow("service host in the query")
        << "https://evil.example/?u=https://www.clickbank.com/login.htm" << false;
    QTest::newRow("service host as user name") << "https://www.clickbank.com@evil.example/login.htm" << false;
    // The bare domain is refused here; only the www host is the sign-in host, unlike the
    // account-page check below.
    QTest::newRow("domain without the web host's label") << "https://clickbank.com/login.htm" << false;
    QTest::newRow("another path") << "https://www.clickbank.com/account/login.htm" << false;
    // A scheme with no host is refused rather than matched.
    QTest::newRow("not an address") << "https://" << false;
}

void ServiceFiguresAndAddresses::credentialsPageRecognisedByItsParsedAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, signInPage);
    QCOMPARE(IsServiceSignInPage(url), signInPage);
}

void ServiceFiguresAndAddresses::accountPageRecognisedByItsParsedAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accountPage");

    QTest::newRow("web host") << "https://www.clickbank.com/account/mainMenu.htm" << true;
    QTest::newRow("domain itself") << "https://clickbank.com/account/" << true;
    // Account pages accept the domain itself and any host under it, over http or https, when the
    // path lies under /account/.
    QTest::newRow("another host under the domain") << "http://accounts.clickbank.com/account/x" << true;
    // A host that merely ends in the domain's letters, with no dot before them, is not under the
    // domain.
    QTest::newRow("name that ends like the domain") << "https://notclickbank.com/account/x" << false;
    QTest::newRow("look-alike host") << "https://clickbank.com.evil.example/account/x" << false;
    QTest::newRow("domain in the path") << "https://evil.example/clickbank.com/account/x" << false;
    // '/accounts/' is a different path segment from '/account/', so it does not match.
    QTest::newRow("another path") << "https://www.clickbank.com/accounts/x" << false;
    QTest::newRow("sign-in page") << "https://www.clickbank.com/login.htm" << false;
    QTest::newRow("another scheme") << "ftp://www.clickbank.com/account/x" << false;
}

void ServiceFiguresAndAddresses::accountPageRecognisedByItsParsedAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, accountPage);
    QCOMPARE(IsServiceAccountPage(url), accountPage);
}

QTEST_GUILESS_MAIN(ServiceFiguresAndAddresses)
#include "tst_service_figures_and_addresses.moc"
