/*
 * Drives RefreshCycle through fixture pages handed over by m.wbStats and checks what it reads from
 * them: pay-period and today figures, the service hour, sale detection, sign-in form filling and
 * refusals. Each test builds a MonitorFixture, adds accounts with AddAccount, calls StartRefresh,
 * then feeds documents one at a time with wbStats.complete. Each account page read, or refusal
 * handled, moves AccountPosition on from 1, and the cycle stops refreshing once it is past the
 * last account. Sounds, mails and redraws are seen through signal spies, and stored figures
 * through the CBAccount objects.
 */
#include "AccountFixtures.h"
#include "FixtureDocument.h"
#include "MonitorFixture.h"

#include "brand/WindowTitle.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The one sign-in address the tests treat as the service's own; other targets and pages are judged
// against it.
const QString kSecureSignIn = QStringLiteral("https://www.clickbank.com/login.htm");

} // namespace

class SalesPageReader : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void newSaleIsAnIncreaseOverTheStoredFigure_data();
    void newSaleIsAnIncreaseOverTheStoredFigure();
    void smallerFigureStartsAPeriodSoTheNextIncreaseIsASale();
    void totalsTakeTheUsersShareWhileStoredFiguresAreWhole();
    void mailCarriesTodaysTextAsCut();
    void serviceHourFromTheClockCell_data();
    void serviceHourFromTheClockCell();
    void missingMarkersLoseNothingStored();
    void doubledMarkersReadTheFirst();
    void signInFormGetsTheAccountsCredentialsAndItsButtonClicked();
    void credentialsGoOnlyToTheSecureServicePage_data();
    void credentialsGoOnlyToTheSecureServicePage();
    void theFormIsSentOnlyToTheServiceSignInByPost_data();
    void theFormIsSentOnlyToTheServiceSignInByPost();
    void figuresNoPageShowsAreNoSaleAndNothingIsStored_data();
    void figuresNoPageShowsAreNoSaleAndNothingIsStored();
    void refusedLastAccountEndsTheCycleWithoutRedraw();
    void refusedFirstOfTwoNamesItAndReadsTheSecond();
    void shortAddressIsIgnoredEvenWithTheRefusalText();
    void refusalAfterTheCycleEndedShowsNoMessage();
};

// German formatting uses a comma for decimals and a period for grouping, the reverse of the page's
// $1,000.00, so a figure parsed with the default locale would be misread.
void SalesPageReader::initTestCase()
{
    // The user's regional settings must not change how the service's figures read.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void SalesPageReader::newSaleIsAnIncreaseOverTheStoredFigure_data()
{
    // stored is the account's pay-period figure before the page, and storedAfter what it holds
    // afterwards. A sale is a strict increase only: 999 to 1000 is one, while 100 to 100 and 100
    // to 40 are not, yet the smaller 40 is still stored.
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("playSound");
    QTest::addColumn<bool>("enableEmail");
    QTest::addColumn<QString>("emails");
    QTest::addColumn<bool>("sale");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("mail");
    QTest::addColumn<double>("storedAfter");

    QTest::newRow("first reading above 0")
        << 0.0 << "$12.50" << true << true << "me@example.org" << true << true << true << 12.5;
    QTest::newRow("grouped figure above")
        << 999.0 << "$1,000.00" << true << false << "me@example.org" << true << true << false << 1000.0;
    QTest::newRow("equal") << 100.0 << "$100.00" << true << true << "me@example.org" << false << false << false
                           << 100.0;
    QTest::newRow("smaller") << 100.0 << "$40.00" << true << true << "me@example.org" << false << false << false
                             << 40.0;
    // Sound follows playSound and mail follows enableEmail, each on its own.
    QTest::newRow("sound off, mail on") << 0.0 << "$5.00" << false << true << "me@example.org" << true << false << true
                                        << 5.0;
    // An address without an at sign still counts as a sale with sound, but no mail is due.
    QTest::newRow("mail on, no address") << 0.0 << "$5.00" << true << true << "nobody" << true << true << false << 5.0;
    // An unreadable figure keeps the stored 100 and adds nothing to the total.
    QTest::newRow("figure not a number") << 100.0 << "n/a" << true << true << "me@example.org" << false << false
                                         << false << 100.0;
}

void SalesPageReader::newSaleIsAnIncreaseOverTheStoredFigure()
{
    QFETCH(double, stored);
    QFETCH(QString, page);
    QFETCH(bool, playSound);
    QFETCH(bool, enableEmail);
    QFETCH(QString, emails);
    QFETCH(bool, sale);
    QFETCH(bool, sound);
    QFETCH(bool, mail);
    QFETCH(double, storedAfter);

    MonitorFixture m;
    m.project.setPlaySound(playSound);
    m.project.setEnableEmail(enableEmail);
    const auto account = AddAccount(m.project, QStringLiteral("alpha"), 100, stored, emails);
    QSignalSpy sounds(&m.cycle, &RefreshCycle::saleSoundDue);
    QSignalSpy mails(&m.cycle, &RefreshCycle::saleMailDue);
    QSignalSpy redraws(&m.cycle, &RefreshCycle::salesDisplayUpdateDue);

    m.cycle.StartRefresh();
    FixtureDocument accountPage = FixtureDocument::accountPage(page, QStringLiteral("$1.00"), QStringLiteral("9:00"));
    m.wbStats.complete(accountPage);

    QCOMPARE(m.cycle.SaleSeen(), sale);
    QCOMPARE(sounds.count(), sound ? 1 : 0);
    QCOMPARE(mails.count(), mail ? 1 : 0);
    // MailPending is expected whenever there was a sale and e-mail is on, even in the row with no
    // usable address, where saleMailDue was not emitted.
    QCOMPARE(m.cycle.MailPending(), sale && enableEmail);
    QCOMPARE(account->LastPeriodSales(), storedAfter);
    // The total is 0 for the n/a row, because the unread account contributes nothing even though
    // its 100 stays stored.
    QCOMPARE(m.cycle.TotalPeriodSales(), page == QLatin1String("n/a") ? 0.0 : storedAfter);
    QCOMPARE(redraws.count(), 1);
    // With one account, its page moves the position past the end, to 2.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.cycle.title(), WindowTitle(m.brand));
}

// The account starts with 500 stored, then reads 20, 20 and 20.01. The drop to 20 is stored
// without a sale, the repeat is equal, and only the rise of 0.01 sounds.
void SalesPageReader::smallerFigureStartsAPeriodSoTheNextIncreaseIsASale()
{
    MonitorFixture m;
    const auto account = AddAccount(m.project, QStringLiteral("alpha"), 100, 500);
    QSignalSpy sounds(&m.cycle, &RefreshCycle::saleSoundDue);
    for (const char* figure : {"$20.00", "$20.00", "$20.01"}) {
        m.cycle.StartRefresh();
        FixtureDocument page =
            FixtureDocument::accountPage(QLatin1String(figure), QStringLiteral("$0.00"), QStringLiteral("1:00"));
        m.wbStats.complete(page);
    }
    QCOMPARE(sounds.count(), 1);
    QVERIFY(m.cycle.SaleSeen());
    // QCOMPARE on doubles is fuzzy, so 20.01 matches the parsed figure.
    QCOMPARE(account->LastPeriodSales(), 20.01);
}

void SalesPageReader::totalsTakeTheUsersShareWhileStoredFiguresAreWhole()
{
    MonitorFixture m;
    const auto half = AddAccount(m.project, QStringLiteral("half"), 50, 200);
    const auto whole = AddAccount(m.project, QStringLiteral("whole"), 100, 0);
    QSignalSpy sounds(&m.cycle, &RefreshCycle::saleSoundDue);

    m.cycle.StartRefresh();
    FixtureDocument first = FixtureDocument::accountPage("$200.00", "$80.00", "10:30:00 PST");
    m.wbStats.complete(first);
    // The half share of 200 is 100, but the sale test compares the whole 200 with the stored 200: no sale.
    QCOMPARE(sounds.count(), 0);
    QCOMPARE(m.cycle.TotalPeriodSales(), 100.0);
    QCOMPARE(m.cycle.TotalDaySales(), 40.0);
    // Stored figures stay whole, 200 and 80, while the totals above hold the 50% shares, 100 and
    // 40.
    QCOMPARE(half->LastPeriodSales(), 200.0);
    QCOMPARE(half->LastDaySales(), 80.0);

    // This page goes to whole at 100%. Period total: 1234.56 + 100 = 1334.56. Day total: 10.25 +
    // 40 = 50.25. The rise from 0 is the one sale.
    FixtureDocument second = FixtureDocument::accountPage("$1,234.56", "$10.25", "10:31:00 PST");
    m.wbStats.complete(second);
    QCOMPARE(m.cycle.TotalPeriodSales(), 1334.56);
    QCOMPARE(m.cycle.TotalDaySales(), 50.25);
    QCOMPARE(whole->LastDaySales(), 10.25);
    QCOMPARE(sounds.count(), 1);
}

// The first account has no address, so its sale brings no mail. The second, at 25% with two
// addresses, brings exactly one.
void SalesPageReader::mailCarriesTodaysTextAsCut()
{
    MonitorFixture m;
    m.project.setEnableEmail(true);
    AddAccount(m.project, QStringLiteral("first"), 100, 0);
    AddAccount(m.project, QStringLiteral("second"), 25, 0, QStringLiteral("a@example.org, b@example.org"));
    QSignalSpy mails(&m.cycle, &RefreshCycle::saleMailDue);
    m.cycle.StartRefresh();
    FixtureDocument noAddress = FixtureDocument::accountPage("$1.00", "$1.00", "1:00");
    m.wbStats.complete(noAddress);
    FixtureDocument page = FixtureDocument::accountPage("$300.00", "$1,250.00", "1:00");
    m.wbStats.complete(page);
    QCOMPARE(mails.count(), 1);
    // The mail is for the second account, and today's text is passed exactly as on the page,
    // grouping included, rather than the 25% share.
    QCOMPARE(mails.at(0).at(0).toInt(), 2);
    QCOMPARE(mails.at(0).at(1).toString(), QStringLiteral("$1,250.00"));
}

void SalesPageReader::serviceHourFromTheClockCell_data()
{
    QTest::addColumn<QString>("clock");
    QTest::addColumn<int>("hour");
    // Hour 0 reads as 1, and so does a clock that is not a number. Other hours are the digits
    // before the first colon, with minutes ignored: 9:59 gives 9.
    QTest::newRow("midnight's hour") << "0:15:00 PST" << 1;
    QTest::newRow("afternoon") << "14:05:00 PST" << 14;
    QTest::newRow("morning") << "9:59" << 9;
    QTest::newRow("not a number") << "noon" << 1;
}

void SalesPageReader::serviceHourFromTheClockCell()
{
    QFETCH(QString, clock);
    QFETCH(int, hour);
    MonitorFixture m;
    AddAccount(m.project, QStringLiteral("alpha"));
    // Before any page is read, ServiceHour is 0.
    QCOMPARE(m.cycle.ServiceHour(), qint16(0));
    m.cycle.StartRefresh();
    FixtureDocument page = FixtureDocument::accountPage("$1.00", "$1.00", clock);
    m.wbStats.complete(page);
    QCOMPARE(int(m.cycle.ServiceHour()), hour);
}

void SalesPageReader::missingMarkersLoseNothingStored()
{
    MonitorFixture m;
    const auto account = AddAccount(m.project, QStringLiteral("alpha"), 100, 321.5);
    account->setLastDaySales(12.25);
    AddAccount(m.project, QStringLiteral("beta"));
    QSignalSpy redraws(&m.cycle, &RefreshCycle::salesDisplayUpdateDue);
    m.cycle.StartRefresh();

    FixtureDocument bare(QStringLiteral("https://www.clickbank.com/account/mainMenu.htm"),
                         QStringLiteral("<p>Our pages are being updated.</p>"));
    m.wbStats.complete(bare);
    QCOMPARE(account->LastPeriodSales(), 321.5);
    QCOMPARE(account->LastDaySales(), 12.25);
    QCOMPARE(m.cycle.TotalPeriodSales(), 0.0);
    QCOMPARE(m.cycle.TotalDaySales(), 0.0);
    QVERIFY(!m.cycle.SaleSeen());
    // With no clock cell the hour becomes 1, as for an unreadable clock.
    QCOMPARE(m.cycle.ServiceHour(), qint16(1));
    // The page was an account page all the same: the cycle goes on and the list is redrawn.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(redraws.count(), 1);

    // An account page whose body cannot be read at all is the same.
    FixtureDocument unreadable(QStringLiteral("https://www.clickbank.com/account/mainMenu.htm"), std::nullopt);
    m.wbStats.complete(unreadable);
    // Two accounts, so after the second page the position is past the end, at 3.
    QCOMPARE(m.cycle.AccountPosition(), 3);
    QCOMPARE(m.cycle.title(), WindowTitle(m.brand));
}

void SalesPageReader::doubledMarkersReadTheFirst()
{
    MonitorFixture m;
    const auto account = AddAccount(m.project, QStringLiteral("alpha"));
    m.cycle.StartRefresh();
    const FixtureDocument first = FixtureDocument::accountPage("$7.00", "$3.00", "5:00");
    const FixtureDocument second = FixtureDocument::accountPage("$9.00", "$4.00", "6:00");
    // Both pages' markup is joined under an account-page address. Each marker is read at its first
    // occurrence, so 7.00, 3.00 and hour 5 all come from the first page.
    FixtureDocument twice(first.url(), *first.bodyMarkup() + *second.bodyMarkup());
    m.wbStats.complete(twice);
    QCOMPARE(account->LastPeriodSales(), 7.0);
    QCOMPARE(account->LastDaySales(), 3.0);
    QCOMPARE(m.cycle.ServiceHour(), qint16(5));
}

void SalesPageReader::signInFormGetsTheAccountsCredentialsAndItsButtonClicked()
{
    MonitorFixture m;
    AddAccount(m.project, QStringLiteral("alpha"));
    AddAccount(m.project, QStringLiteral("beta"));
    m.cycle.StartRefresh();
    FixtureDocument refused = FixtureDocument::refusalPage();
    // alpha is refused first, so the sign-in page that follows belongs to beta's turn.
    m.wbStats.complete(refused);

    FixtureDocument signIn = FixtureDocument::signInPage(kSecureSignIn);
    m.wbStats.complete(signIn);
    // The values are the credentials AddAccount gave beta, as these assertions show.
    QCOMPARE(signIn.values().value(QStringLiteral("nick")), QStringLiteral("beta-login"));
    QCOMPARE(signIn.values().value(QStringLiteral("pass")), QStringLiteral("beta-pw"));
    QVERIFY(!signIn.values().contains(QStringLiteral("token")));
    // Exactly one click is expected, on the element the fixture numbers 5.
    QCOMPARE(signIn.clicked(), QList<int>{5});
}

void SalesPageReader::credentialsGoOnlyToTheSecureServicePage_data()
{
    QTest::addColumn<QString>("url");
    // Each row differs from the secure sign-in in one respect: the host only begins with the
    // service host, the service host appears in the path, or the scheme is http.
    QTest::newRow("look-alike host") << "https://www.clickbank.com.evil.example/login.htm";
    QTest::newRow("service address in the path") << "https://evil.example/www.clickbank.com/login.htm";
    QTest::newRow("plain http") << "http://www.clickbank.com/login.htm";
}

void SalesPageReader::credentialsGoOnlyToTheSecureServicePage()
{
    QFETCH(QString, url);
    MonitorFixture m;
    AddAccount(m.project, QStringLiteral("alpha"));
    m.cycle.StartRefresh();
    FixtureDocument signIn = FixtureDocument::signInPage(url);
    m.wbStats.complete(signIn);
    // Nothing is filled in or clicked. The page counts as unknown, so the only account's turn ends
    // and the cycle stops.
    QVERIFY(signIn.values().isEmpty());
    QVERIFY(signIn.clicked().isEmpty());
    // A page the reader does not know ends the account's turn rather than the cycle waiting on it.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QVERIFY(!m.cycle.refreshing());
}

void SalesPageReader::theFormIsSentOnlyToTheServiceSignInByPost_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("sent");
    // Accepted targets are https on the service host's default port, with no name or password in
    // the address, sent by POST. The path may differ, as /signin shows.
    QTest::newRow("the service's sign-in") << kSecureSignIn << true << true;
    QTest::newRow("another address on the service's host") << "https://www.clickbank.com/signin" << true << true;
    QTest::newRow("another host") << "https://login.clickbank.com/login.htm" << true << false;
    QTest::newRow("plain http") << "http://www.clickbank.com/login.htm" << true << false;
    QTest::newRow("another port") << "https://www.clickbank.com:8443/login.htm" << true << false;
    QTest::newRow("a name and password in the address")
        << "https://user:pw@www.clickbank.com/login.htm" << true << false;
    QTest::newRow("by GET") << kSecureSignIn << false << false;
}

// The sign-in page is the service's, but its form decides where the password goes.
void SalesPageReader::theFormIsSentOnlyToTheServiceSignInByPost()
{
    QFETCH(QString, target);
    QFETCH(bool, post);
    QFETCH(bool, sent);
    MonitorFixture m;
    const auto account = AddAccount(m.project, QStringLiteral("alpha"));
    m.cycle.StartRefresh();
    FixtureDocument signIn = FixtureDocument::signInPage(kSecureSignIn);
    signIn.setFormTarget(FormTarget{target, post});
    m.wbStats.complete(signIn);
    // The password field is filled only when the form is sent; otherwise it stays empty.
    QCOMPARE(signIn.values().value(QStringLiteral("pass")), sent ? QStringLiteral("alpha-pw") : QString());
    QCOMPARE(signIn.clicked(), sent ? QList<int>{5} : QList<int>());
    if (!sent) {
        // A rejected target marks the account NotRecognised and ends its turn, as an unknown page
        // does.
        QCOMPARE(m.cycle.status(account).kind, AccountStatus::Kind::NotRecognised);
        QCOMPARE(m.cycle.AccountPosition(), 2);
        QVERIFY(!m.cycle.refreshing());
    }
}

void SalesPageReader::figuresNoPageShowsAreNoSaleAndNothingIsStored_data()
{
    QTest::addColumn<QString>("payPeriod");
    QTest::addColumn<QString>("today");
    const QString largestDouble = QStringLiteral("$") + QString::number(1.7976931348623157e308, 'f', 0);
    const QString fortyDigits = QStringLiteral("$") + QStringLiteral("1234567890").repeated(4);
    // The largest double printed without decimals, forty digits, anything over 1,000,000,000 and
    // three decimal places are all outside what a page shows.
    QTest::newRow("the largest double") << largestDouble << "$1.00";
    QTest::newRow("40 digits") << fortyDigits << "$1.00";
    QTest::newRow("40 digits today") << "$5.00" << fortyDigits;
    QTest::newRow("over a billion") << "$1,000,000,000.01"
                                    << "$1.00";
    QTest::newRow("finer than cents") << "$12.345"
                                      << "$1.00";
}

// Two accounts each showing a figure no page shows: neither is a sale, no figure of theirs is kept, and the totals
// stay numbers.
void SalesPageReader::figuresNoPageShowsAreNoSaleAndNothingIsStored()
{
    QFETCH(QString, payPeriod);
    QFETCH(QString, today);
    MonitorFixture m;
    m.project.setEnableEmail(true);
    // alpha starts with 4 and 3 stored and has an address, so any accepted figure would change a
    // value or raise a mail.
    const auto alpha = AddAccount(m.project, QStringLiteral("alpha"), 100, 4);
    alpha->setLastDaySales(3);
    alpha->setNotifyEmails(QStringLiteral("me@example.org"));
    const auto beta = AddAccount(m.project, QStringLiteral("beta"), 100, 2);
    QSignalSpy sounds(&m.cycle, &RefreshCycle::saleSoundDue);
    QSignalSpy sales(&m.cycle, &RefreshCycle::newSaleSeen);
    QSignalSpy mails(&m.cycle, &RefreshCycle::saleMailDue);
    m.cycle.StartRefresh();
    // The same page is served to both accounts in turn.
    for (int i = 0; i < 2; ++i) {
        FixtureDocument page = FixtureDocument::accountPage(payPeriod, today, QStringLiteral("9:00"));
        m.wbStats.complete(page);
    }
    QVERIFY(!m.cycle.refreshing());
    QCOMPARE(sounds.count(), 0);
    QCOMPARE(sales.count(), 0);
    QCOMPARE(mails.count(), 0);
    QVERIFY(!m.cycle.SaleSeen());
    QCOMPARE(alpha->LastPeriodSales(), 4.0);
    QCOMPARE(alpha->LastDaySales(), 3.0);
    QCOMPARE(beta->LastPeriodSales(), 2.0);
    // Both totals are exactly 0, because neither account contributes.
    QCOMPARE(m.cycle.TotalPeriodSales(), 0.0);
    QCOMPARE(m.cycle.TotalDaySales(), 0.0);
    // Not read: the window keeps no reading of it, in the history or anywhere.
    QCOMPARE(m.cycle.status(alpha).kind, AccountStatus::Kind::NotRecognised);
    QCOMPARE(m.cycle.status(beta).kind, AccountStatus::Kind::NotRecognised);
}

void SalesPageReader::refusedLastAccountEndsTheCycleWithoutRedraw()
{
    MonitorFixture m;
    const auto account = AddAccount(m.project, QStringLiteral("Main Store"), 100, 75);
    account->setLastDaySales(5);
    QSignalSpy redraws(&m.cycle, &RefreshCycle::salesDisplayUpdateDue);
    QSignalSpy titles(&m.cycle, &RefreshCycle::titleChanged);
    m.cycle.StartRefresh();

    FixtureDocument refused = FixtureDocument::refusalPage();
    m.wbStats.complete(refused);
    QCOMPARE(m.prompts.messages().size(), 1);
    const Prompts::Message& message = m.prompts.messages().first();
    QCOMPARE(message.icon, Prompts::Icon::Critical);
    QCOMPARE(message.buttons, Prompts::Buttons::Ok);
    // The account name Main Store appears inside the message text.
    QCOMPARE(message.title, QStringLiteral("Invalid Account Information"));
    QCOMPARE(message.text, QStringLiteral("There was an error logging in to your Main Store account!  Please verify "
                                          "your account on the edit account screen in order to monitor this "
                                          "account."));
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(titles.last().first().toString(), WindowTitle(m.brand));
    QCOMPARE(m.cycle.title(), WindowTitle(m.brand));
    // A refusal brings no redraw, unlike an account page that could not be read.
    QCOMPARE(redraws.count(), 0);
    QCOMPARE(account->LastPeriodSales(), 75.0);
    QCOMPARE(account->LastDaySales(), 5.0);
    // The refusal came back on the sign-in page: its form is not filled in again for the same account.
    QVERIFY(refused.values().isEmpty());
    // The only navigation is the one StartRefresh made. The last account's refusal does not
    // navigate again.
    QCOMPARE(m.wbStats.navigations().size(), 1);
}

void SalesPageReader::refusedFirstOfTwoNamesItAndReadsTheSecond()
{
    MonitorFixture m;
    const auto first = AddAccount(m.project, QStringLiteral("first"), 100, 10);
    const auto second = AddAccount(m.project, QStringLiteral("second"));
    m.cycle.StartRefresh();
    FixtureDocument refused = FixtureDocument::refusalPage();
    m.wbStats.complete(refused);
    QCOMPARE(m.prompts.messages().size(), 1);
    QVERIFY(m.prompts.messages().first().text.contains(QStringLiteral(" first account!")));
    QCOMPARE(m.cycle.AccountPosition(), 2);
    // StartRefresh navigated once and the refusal navigated again for second, both to the same
    // sign-in address.
    QCOMPARE(m.wbStats.navigations(), QStringList(2, QStringLiteral("http://www.clickbank.com/login.htm")));
    QVERIFY(m.cycle.refreshing());

    FixtureDocument page = FixtureDocument::accountPage("$42.00", "$2.00", "3:00");
    m.wbStats.complete(page);
    QCOMPARE(second->LastPeriodSales(), 42.0);
    // first keeps its 10 and is left out of the total, which is second's 42 alone.
    QCOMPARE(first->LastPeriodSales(), 10.0);
    QCOMPARE(m.cycle.TotalPeriodSales(), 42.0);
    QVERIFY(!m.cycle.refreshing());
}

void SalesPageReader::shortAddressIsIgnoredEvenWithTheRefusalText()
{
    MonitorFixture m;
    AddAccount(m.project, QStringLiteral("alpha"));
    m.cycle.StartRefresh();
    // about: has six characters; a page with that address is ignored, no prompt appears, and the
    // position stays at 1.
    FixtureDocument shortAddress(QStringLiteral("about:"), *FixtureDocument::refusalPage().bodyMarkup());
    m.wbStats.complete(shortAddress);
    QVERIFY(m.prompts.messages().isEmpty());
    QCOMPARE(m.cycle.AccountPosition(), 1);
    // Seven characters are enough.
    FixtureDocument sevenCharacters(QStringLiteral("about:x"), *FixtureDocument::refusalPage().bodyMarkup());
    m.wbStats.complete(sevenCharacters);
    QCOMPARE(m.prompts.messages().size(), 1);
}

void SalesPageReader::refusalAfterTheCycleEndedShowsNoMessage()
{
    MonitorFixture m;
    AddAccount(m.project, QStringLiteral("alpha"));
    m.cycle.StartRefresh();
    // After the single account's page the cycle is over.
    FixtureDocument page = FixtureDocument::accountPage("$1.00", "$1.00", "1:00");
    m.wbStats.complete(page);
    QCOMPARE(m.cycle.AccountPosition(), 2);
    FixtureDocument late = FixtureDocument::refusalPage();
    m.wbStats.complete(late);
    QVERIFY(m.prompts.messages().isEmpty());
    // The late refusal shows no prompt, yet AccountPosition still moves on, to 3.
    QCOMPARE(m.cycle.AccountPosition(), 3);
    QVERIFY(!m.cycle.refreshing());
}

// Runs the reader tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(SalesPageReader)
#include "tst_sales_page_reader.moc"
