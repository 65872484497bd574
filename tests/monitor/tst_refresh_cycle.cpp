/*
 * Drives RefreshCycle through a fixture made of a project with accounts, a clock moved by hand
 * whose minute ticks start automatic refreshes, a browser double named wbStats and a prompts
 * double. The browser double records the cycle's calls as "jar N", "navigate <address>" and "drop
 * N", and tests answer those calls by completing fixture documents in it. A refresh runs one turn
 * per account, in order. Each turn picks the account's cookie jar, goes to the sign-in page (or to
 * the account page while a session lives), fills in and sends the first sign-in form and reads the
 * figures from the account page. Failed loads, unknown pages, refusals and a time bound each end a
 * turn without changing the stored figures. Other tests check the title, the minute count, the
 * interval, restarts, the announced statuses, dropped jars and pacing.
 */
#include "AccountFixtures.h"
#include "FixtureDocument.h"
#include "MonitorFixture.h"

#include "brand/WindowTitle.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefreshCycle.h"
#include "platform/LoadFailure.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The address a turn with no live session navigates to; the recorded navigations are compared
// against it exactly, scheme included.
const QString kSignIn = QStringLiteral("http://www.clickbank.com/login.htm");

// Sets the brand names the title tests expect, so the title has a known form.
struct Monitor : MonitorFixture {
    Monitor()
    {
        brand.setProgramName(QStringLiteral("Sales Watch"));
        brand.setCompanyName(QStringLiteral("Example Ltd"));
    }

    // The page's clock field is fixed and only the two figures vary. Completing the page ends the
    // current turn as read, and on the last account it also ends the refresh.
    void readAccountPage(const QString& payPeriod, const QString& today)
    {
        FixtureDocument page = FixtureDocument::accountPage(payPeriod, today, QStringLiteral("8:00:00 PST"));
        wbStats.complete(page);
    }
};

} // namespace

class RefreshCycleTest : public QObject {
    Q_OBJECT

private slots:
    void titleHasTwoForms();
    void noAccountsShowsTheRefreshingTitleThenTheNormalOne();
    void eachAccountSignsInOverHttpWithACookieJarOfItsOwn();
    void ticksBeforeTheIntervalOnlyRotateTheBanner();
    void refreshNowLeavesTheMinuteCountAlone();
    void loweredIntervalRefreshesAtTheNextTick();
    void nextRefreshDueIsTheTickThatStartsIt_data();
    void nextRefreshDueIsTheTickThatStartsIt();
    void intervalZeroOrLessNeverRefreshesByItself_data();
    void intervalZeroOrLessNeverRefreshesByItself();
    void restartWhileTheSecondAccountLoadsBeginsAgain();
    void failedOrUnknownPageEndsTheTurnWithTheFiguresKept_data();
    void failedOrUnknownPageEndsTheTurnWithTheFiguresKept();
    void documentsOutsideARefreshStartNothing();
    void turnThatNothingEndsEndsAtItsBoundAsNoAnswer_data();
    void turnThatNothingEndsEndsAtItsBoundAsNoAnswer();
    void turnBoundEndsWithTheCycle();
    void refusalBoxLeftOpenPastTheBoundStaysARefusal();
    void everyEndedTurnIsAnnouncedWithItsAccountAndReading();
    void aLiveSessionIsReadAtItsAccountPageInItsOwnJar();
    void editedOrRemovedAccountsLoseTheirJars_data();
    void editedOrRemovedAccountsLoseTheirJars();
    void pausesAndTheRequestCapSpaceTheTurns();
    void aPageThatCompletesDuringThePauseIsNotRead();
};

void RefreshCycleTest::titleHasTwoForms()
{
    Monitor m;
    // Outside a refresh the title is only the brand form. During one, the "(Refreshing...)" prefix
    // and two spaces come before it.
    QCOMPARE(m.cycle.title(), QStringLiteral("Sales Watch - v 1.0.3 - From Example Ltd"));
    AddAccount(m.project, QStringLiteral("alpha"));
    m.cycle.StartRefresh();
    QCOMPARE(m.cycle.title(), QStringLiteral("(Refreshing...)  Sales Watch - v 1.0.3 - From Example Ltd"));
}

// With no accounts, StartRefresh finishes at once. The title changes twice (refreshing, then
// normal), the banner turns once in between, and the browser is never called.
void RefreshCycleTest::noAccountsShowsTheRefreshingTitleThenTheNormalOne()
{
    Monitor m;
    QSignalSpy titles(&m.cycle, &RefreshCycle::titleChanged);
    QStringList titleAtBanner;
    connect(&m.cycle, &RefreshCycle::bannerRotationDue, &m.cycle, [&] { titleAtBanner << m.cycle.title(); });

    m.cycle.StartRefresh();
    QCOMPARE(titles.count(), 2);
    QCOMPARE(titles.at(0).first().toString(), QStringLiteral("(Refreshing...)  ") + WindowTitle(m.brand));
    QCOMPARE(titles.at(1).first().toString(), WindowTitle(m.brand));
    // The banner turns once, after the title shows the refresh.
    QCOMPARE(titleAtBanner, QStringList{QStringLiteral("(Refreshing...)  ") + WindowTitle(m.brand)});
    QVERIFY(m.wbStats.calls().isEmpty());
    // AccountPosition counts from 1 and rests on the first account after an empty refresh.
    QCOMPARE(m.cycle.AccountPosition(), 1);
}

void RefreshCycleTest::eachAccountSignsInOverHttpWithACookieJarOfItsOwn()
{
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    AddAccount(m.project, QStringLiteral("beta"));
    m.cycle.StartRefresh();
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    m.readAccountPage(QStringLiteral("$2.00"), QStringLiteral("$1.00"));
    const QString navigate = QStringLiteral("navigate ") + kSignIn;
    // Each turn selects its own jar before navigating: jar 1 for alpha and jar 2 for beta. Both go
    // to the sign-in address because neither has a session yet.
    QCOMPARE(m.wbStats.calls(), (QStringList{QStringLiteral("jar 1"), navigate, QStringLiteral("jar 2"), navigate}));
    QVERIFY(!m.cycle.refreshing());
}

// With the clock running, every minute tick turns the banner and adds to MinuteCount. The default
// interval is 30, so ticks 1 to 29 start nothing. Tick 30 starts the refresh and resets the count
// to 0. The banner count is 30, not 31, because that tick's turn is the refresh's own.
void RefreshCycleTest::ticksBeforeTheIntervalOnlyRotateTheBanner()
{
    Monitor m;
    QVERIFY(m.clock.running());
    AddAccount(m.project, QStringLiteral("alpha"));
    QCOMPARE(m.project.CheckInterval(), 30);
    QSignalSpy banners(&m.cycle, &RefreshCycle::bannerRotationDue);

    m.clock.advanceMinutes(29);
    QCOMPARE(banners.count(), 29);
    QCOMPARE(m.cycle.MinuteCount(), 29);
    QVERIFY(m.wbStats.navigations().isEmpty());
    QVERIFY(!m.cycle.refreshing());

    m.clock.advanceMinutes(1);
    QCOMPARE(m.wbStats.navigations(), QStringList{kSignIn});
    QCOMPARE(m.cycle.MinuteCount(), 0);
    QVERIFY(m.cycle.refreshing());
    // The refresh turned the banner itself, once.
    QCOMPARE(banners.count(), 30);
}

// A refresh started by hand at minute 10 leaves the count at 10, so the automatic one still comes
// 30 minutes from the start: nothing at 29, a navigation at 30.
void RefreshCycleTest::refreshNowLeavesTheMinuteCountAlone()
{
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    m.clock.advanceMinutes(10);
    m.cycle.StartRefresh();
    QCOMPARE(m.cycle.MinuteCount(), 10);
    QCOMPARE(m.wbStats.navigations().size(), 1);
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));

    m.clock.advanceMinutes(19);
    QCOMPARE(m.wbStats.navigations().size(), 1);
    m.clock.advanceMinutes(1);
    QCOMPARE(m.wbStats.navigations().size(), 2);
    QCOMPARE(m.cycle.MinuteCount(), 0);
}

// Lowering the interval below the minutes already passed (15 < 20) starts nothing by itself; the
// next tick, at 21, starts the refresh.
void RefreshCycleTest::loweredIntervalRefreshesAtTheNextTick()
{
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    m.clock.advanceMinutes(20);
    m.project.setCheckInterval(15);
    QVERIFY(m.wbStats.navigations().isEmpty());
    m.clock.advanceMinutes(1);
    QCOMPARE(m.wbStats.navigations().size(), 1);
    QCOMPARE(m.cycle.MinuteCount(), 0);
}

void RefreshCycleTest::nextRefreshDueIsTheTickThatStartsIt_data()
{
    // The interval at first, the minutes that pass, the interval then, and the minute (from the start) of the refresh
    // to come; -1 for none.
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("minutesPassed");
    QTest::addColumn<int>("intervalAfter");
    QTest::addColumn<int>("dueMinute");
    QTest::newRow("at the start") << 30 << 0 << 30 << 30;
    QTest::newRow("ten minutes in") << 30 << 10 << 30 << 30;
    // Interval 30 with 35 minutes passed: the refresh at 30 reset the count, so the next is due at
    // 60.
    QTest::newRow("after the refresh at 30") << 30 << 35 << 30 << 60;
    // Lowered to 15 at minute 20, the count already exceeds it, so the very next tick (21) is due.
    QTest::newRow("lowered below the minutes passed") << 30 << 20 << 15 << 21;
    // Raised from 10 to 60 at minute 5, before any refresh, so the first comes at 60.
    QTest::newRow("raised") << 10 << 5 << 60 << 60;
    // An interval of 0 leaves no refresh due, and nextRefreshDue returns an invalid time.
    QTest::newRow("switched off") << 30 << 10 << 0 << -1;
}

void RefreshCycleTest::nextRefreshDueIsTheTickThatStartsIt()
{
    QFETCH(int, interval);
    QFETCH(int, minutesPassed);
    QFETCH(int, intervalAfter);
    QFETCH(int, dueMinute);
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    const QDateTime start = m.clock.now();
    m.project.setCheckInterval(interval);
    m.clock.advanceMinutes(minutesPassed);
    m.project.setCheckInterval(intervalAfter);
    if (dueMinute < 0) {
        QVERIFY(!m.cycle.nextRefreshDue().isValid());
        return;
    }
    QCOMPARE(m.cycle.nextRefreshDue(), start.addSecs(60 * dueMinute));
    // No refresh starts before that tick, and one starts with it.
    const qsizetype requests = m.wbStats.navigations().size();
    // Moves to one minute before the due tick. In the row "after the refresh at 30" that is 60 -
    // 35 - 1 = 24 minutes, and nothing may be asked of the browser yet.
    m.clock.advanceMinutes(dueMinute - minutesPassed - 1);
    QCOMPARE(m.wbStats.navigations().size(), requests);
    m.clock.advanceMinutes(1);
    QCOMPARE(m.wbStats.navigations().size(), requests + 1);
}

void RefreshCycleTest::intervalZeroOrLessNeverRefreshesByItself_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("0") << 0;
    QTest::newRow("negative") << -5;
}

// With an interval of zero or less, 120 ticks each turn the banner but never navigate. A refresh
// started by hand still runs and adds its own banner turn, giving 121.
void RefreshCycleTest::intervalZeroOrLessNeverRefreshesByItself()
{
    QFETCH(int, interval);
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    m.project.setCheckInterval(interval);
    QSignalSpy banners(&m.cycle, &RefreshCycle::bannerRotationDue);
    m.clock.advanceMinutes(120);
    QCOMPARE(banners.count(), 120);
    QVERIFY(m.wbStats.navigations().isEmpty());

    m.cycle.StartRefresh();
    QCOMPARE(m.wbStats.navigations(), QStringList{kSignIn});
    QCOMPARE(banners.count(), 121);
}

// Trace: the first account's page shows 100 against a stored 0, so a sale is seen. Restarting
// while the second turn loads puts the position back at 1, clears both totals and SaleSeen, and
// keeps the first account's stored 100. It makes the third navigation, which is the first
// account's again. The three reads then total 100 + 50 + 1 = 151 and 10 + 5 + 1 = 16.
void RefreshCycleTest::restartWhileTheSecondAccountLoadsBeginsAgain()
{
    Monitor m;
    const auto first = AddAccount(m.project, QStringLiteral("first"), 100, 0);
    const auto second = AddAccount(m.project, QStringLiteral("second"), 100, 50);
    const auto third = AddAccount(m.project, QStringLiteral("third"), 100, 0);
    m.cycle.StartRefresh();
    m.readAccountPage(QStringLiteral("$100.00"), QStringLiteral("$10.00"));
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QVERIFY(m.cycle.SaleSeen());

    // Account 2's sign-in is loading when the refresh starts again.
    m.cycle.StartRefresh();
    QCOMPARE(m.cycle.AccountPosition(), 1);
    QCOMPARE(m.cycle.TotalPeriodSales(), 0.0);
    QCOMPARE(m.cycle.TotalDaySales(), 0.0);
    QVERIFY(!m.cycle.SaleSeen());
    QCOMPARE(first->LastPeriodSales(), 100.0);
    QCOMPARE(m.wbStats.navigations().size(), 3);

    m.readAccountPage(QStringLiteral("$100.00"), QStringLiteral("$10.00"));
    m.readAccountPage(QStringLiteral("$50.00"), QStringLiteral("$5.00"));
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    QCOMPARE(m.cycle.TotalPeriodSales(), 151.0);
    QCOMPARE(m.cycle.TotalDaySales(), 16.0);
    QCOMPARE(second->LastPeriodSales(), 50.0);
    QCOMPARE(third->LastPeriodSales(), 1.0);
    QVERIFY(m.cycle.SaleSeen());
    QVERIFY(!m.cycle.refreshing());
}

// Each ending names a fixture failure, or one of two page cases, together with the kind, load
// failure and tip it should give. The 09:00 in each tip is the fixture clock's time when the turn
// ends.
void RefreshCycleTest::failedOrUnknownPageEndsTheTurnWithTheFiguresKept_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<AccountStatus::Kind>("kind");
    QTest::addColumn<LoadFailure>("failure");
    QTest::addColumn<QString>("tip");
    QTest::newRow("time-out") << QStringLiteral("timeout") << AccountStatus::Kind::NoAnswer << LoadFailure::TimedOut
                              << QStringLiteral("No answer at 09:00: the service took too long");
    QTest::newRow("nobody listening") << QStringLiteral("refused") << AccountStatus::Kind::NoAnswer
                                      << LoadFailure::CannotConnect
                                      << QStringLiteral("No answer at 09:00: could not connect to the service");
    QTest::newRow("unknown host") << QStringLiteral("dns") << AccountStatus::Kind::NoAnswer
                                  << LoadFailure::CannotConnect
                                  << QStringLiteral("No answer at 09:00: could not connect to the service");
    QTest::newRow("certificate") << QStringLiteral("tls") << AccountStatus::Kind::NoAnswer
                                 << LoadFailure::CertificateRefused
                                 << QStringLiteral("No answer at 09:00: the service's certificate was refused");
    QTest::newRow("too many redirects") << QStringLiteral("redirects") << AccountStatus::Kind::NoAnswer
                                        << LoadFailure::Other
                                        << QStringLiteral("No answer at 09:00: the page did not load");
    QTest::newRow("redesigned page")
        << QStringLiteral("unknown") << AccountStatus::Kind::NotRecognised << LoadFailure::None
        << QStringLiteral("Page not recognised at 09:00: the service showed a page this program does not know");
    QTest::newRow("sign-in page again")
        << QStringLiteral("sign-in again") << AccountStatus::Kind::NotRecognised << LoadFailure::None
        << QStringLiteral("Page not recognised at 09:00: the service showed a page this program does not know");
}

void RefreshCycleTest::failedOrUnknownPageEndsTheTurnWithTheFiguresKept()
{
    QFETCH(QString, ending);
    QFETCH(AccountStatus::Kind, kind);
    QFETCH(LoadFailure, failure);
    QFETCH(QString, tip);
    Monitor m;
    const auto first = AddAccount(m.project, QStringLiteral("first"), 100, 40);
    first->setLastDaySales(4);
    const auto second = AddAccount(m.project, QStringLiteral("second"), 100, 0);
    m.cycle.StartRefresh();

    // Frames complete before their page and end nothing, whatever they hold.
    FixtureDocument adFrame =
        FixtureDocument::frame(QStringLiteral("https://www.clickbank.com/frame-top.htm"), QStringLiteral("<p>ad</p>"));
    // Frames complete ahead of their page. Neither the ad frame nor a frame holding a whole
    // sign-in form ends the turn or gets filled in.
    m.wbStats.complete(adFrame);
    const FixtureDocument signInPage =
        FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"));
    FixtureDocument signInFrame =
        FixtureDocument::frame(signInPage.url(), *signInPage.bodyMarkup(), signInPage.allElements());
    m.wbStats.complete(signInFrame);
    // The first sign-in page of a turn is filled in and sent.
    FixtureDocument signIn = FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"));
    m.wbStats.complete(signIn);
    // The first sign-in page of the turn is filled in, and its login control is clicked at the
    // element index the fixture form gives; the turn stays on account 1.
    QCOMPARE(signIn.clicked(), QList<int>{5});
    QCOMPARE(m.cycle.AccountPosition(), 1);
    QCOMPARE(m.wbStats.navigations().size(), 1);

    QCOMPARE(m.cycle.status(first).kind, AccountStatus::Kind::NotRead);
    // A page at an address the reader does not know, or a second sign-in page in the same turn,
    // ends as NotRecognised. Every other ending is a load failure.
    FixtureDocument end = ending == QLatin1String("unknown")
                              ? FixtureDocument(QStringLiteral("https://www.clickbank.com/vendor/dashboard.htm"),
                                                QStringLiteral("<div class=card>Earnings</div>"))
                          : ending == QLatin1String("sign-in again")
                              ? FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"))
                              : FixtureDocument::failure(ending);
    m.wbStats.complete(end);
    const AccountStatus status = m.cycle.status(first);
    QCOMPARE(status.kind, kind);
    QCOMPARE(status.failure, failure);
    QCOMPARE(status.describe(), tip);
    QVERIFY(!status.current());
    QVERIFY(end.clicked().isEmpty());
    // The ended turn moves straight on to account 2 with a fresh sign-in navigation. The first
    // account keeps its stored 40 and 4, and no prompt is shown.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.wbStats.navigations(), (QStringList{kSignIn, kSignIn}));
    QVERIFY(m.cycle.refreshing());
    QCOMPARE(first->LastPeriodSales(), 40.0);
    QCOMPARE(first->LastDaySales(), 4.0);
    QVERIFY(m.prompts.messages().isEmpty());

    // The next account's turn starts afresh: its first sign-in page is sent.
    FixtureDocument nextSignIn = FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"));
    // The "fill only the first sign-in page" rule is per turn, so the second account's sign-in
    // page is filled and clicked as well.
    m.wbStats.complete(nextSignIn);
    QCOMPARE(nextSignIn.clicked(), QList<int>{5});
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    QCOMPARE(second->LastPeriodSales(), 1.0);
    QCOMPARE(m.cycle.TotalPeriodSales(), 1.0);
    QVERIFY(!m.cycle.refreshing());
    QCOMPARE(m.cycle.title(), WindowTitle(m.brand));
    QCOMPARE(m.cycle.status(second).kind, AccountStatus::Kind::Read);
    // The finished refresh leaves the first account's failed kind in place; a later success of
    // another account does not overwrite it.
    QCOMPARE(m.cycle.status(first).kind, kind);
}

// With no refresh running, completed pages are ignored, a duplicate completion of the same sign-in
// page included: no navigation and no refresh.
void RefreshCycleTest::documentsOutsideARefreshStartNothing()
{
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    FixtureDocument failure = FixtureDocument::failure(QStringLiteral("refused"));
    m.wbStats.complete(failure);
    FixtureDocument signIn = FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"));
    m.wbStats.complete(signIn);
    m.wbStats.complete(signIn);
    QVERIFY(m.wbStats.navigations().isEmpty());
    QVERIFY(!m.cycle.refreshing());
}

void RefreshCycleTest::turnThatNothingEndsEndsAtItsBoundAsNoAnswer_data()
{
    // Two forms on which a turn would wait for ever: the fixture's full form, whose click brings
    // no page back, and a form with no login control to click.
    QTest::addColumn<QList<HtmlElementInfo>>("form");
    // The click goes out, but no page ever comes back.
    QTest::newRow("click sends nothing") << FixtureDocument::signInPage(QString()).allElements();
    QTest::newRow("no login control") << QList<HtmlElementInfo>{
        {0, QStringLiteral("form"), QStringLiteral("login"), {}},
        {1, QStringLiteral("input"), QStringLiteral("nick"), QStringLiteral("text")}};
}

void RefreshCycleTest::turnThatNothingEndsEndsAtItsBoundAsNoAnswer()
{
    QFETCH(QList<HtmlElementInfo>, form);
    Monitor m;
    const auto first = AddAccount(m.project, QStringLiteral("first"), 100, 40);
    const auto second = AddAccount(m.project, QStringLiteral("second"), 100, 0);
    m.cycle.StartRefresh();
    FixtureDocument signIn(QStringLiteral("https://www.clickbank.com/login.htm"), QStringLiteral("<form></form>"),
                           form);
    m.wbStats.complete(signIn);

    // The turn bound in whole seconds. One second short of it the first turn still runs; at the
    // bound it ends as NoAnswer with TimedOut, keeps the stored 40, and the second turn navigates.
    const int bound = int(RefreshCycle::TurnBound.count());
    m.clock.advanceSeconds(bound - 1);
    QCOMPARE(m.cycle.AccountPosition(), 1);
    QCOMPARE(m.wbStats.navigations().size(), 1);
    m.clock.advanceSeconds(1);
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.wbStats.navigations().size(), 2);
    QCOMPARE(m.cycle.status(first).kind, AccountStatus::Kind::NoAnswer);
    QCOMPARE(m.cycle.status(first).failure, LoadFailure::TimedOut);
    QCOMPARE(first->LastPeriodSales(), 40.0);

    // The next account has a bound of its own, counted from its own start.
    QCOMPARE(m.clock.turnEnd(), m.clock.now().addSecs(bound));
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    QVERIFY(!m.cycle.refreshing());
    QCOMPARE(m.cycle.status(second).kind, AccountStatus::Kind::Read);
}

// The bound is armed when the refresh starts and disarmed when it ends, so ten minutes later
// nothing times out: the status stays Read and there are no further navigations.
void RefreshCycleTest::turnBoundEndsWithTheCycle()
{
    Monitor m;
    const auto only = AddAccount(m.project, QStringLiteral("only"));
    m.cycle.StartRefresh();
    QVERIFY(m.clock.turnEnd().has_value());
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    QVERIFY(!m.cycle.refreshing());
    QVERIFY(!m.clock.turnEnd().has_value());
    m.clock.advanceMinutes(10);
    QCOMPARE(m.cycle.status(only).kind, AccountStatus::Kind::Read);
    QCOMPARE(m.wbStats.navigations().size(), 1);
}

void RefreshCycleTest::refusalBoxLeftOpenPastTheBoundStaysARefusal()
{
    // A user who reads the box for ten minutes before closing it.
    MonitorFixture m;
    // The prompts double keeps message boxes open until closeOpenMessage, standing in for a user
    // who leaves the box up.
    m.prompts.holdOpenMessages(true);
    const auto refused = AddAccount(m.project, QStringLiteral("refused"));
    const auto next = AddAccount(m.project, QStringLiteral("next"));
    m.cycle.StartRefresh();
    FixtureDocument refusal = FixtureDocument::refusalPage();
    m.wbStats.complete(refusal);
    // The refusal box being open does not hold the cycle: the next account's turn has already
    // navigated.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.wbStats.navigations().size(), 2);
    FixtureDocument page =
        FixtureDocument::accountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"), QStringLiteral("9:00"));
    m.wbStats.complete(page);
    m.clock.advanceSeconds(600);
    QVERIFY(m.prompts.closeOpenMessage());

    // Closing the box 600 seconds later, past any turn bound, leaves the Refused status as it was
    // rather than turning it into a time-out.
    QCOMPARE(m.cycle.status(refused).kind, AccountStatus::Kind::Refused);
    QCOMPARE(m.cycle.status(next).kind, AccountStatus::Kind::Read);
    QVERIFY(!m.cycle.refreshing());
}

// Trace: the refusal at 09:00 gives Refused. 65 seconds later the second page is read at 09:01:05
// with 1250 and 80, and 14 as the service hour from its "14:05:00" clock field. The welcome-only
// page at the account address gives NotRecognised with no figures, and the stored 3 is kept.
void RefreshCycleTest::everyEndedTurnIsAnnouncedWithItsAccountAndReading()
{
    Monitor m;
    const auto refused = AddAccount(m.project, QStringLiteral("refused"), 100, 7);
    const auto read = AddAccount(m.project, QStringLiteral("read"), 50, 10);
    const auto blank = AddAccount(m.project, QStringLiteral("blank"), 100, 3);
    std::vector<std::pair<std::shared_ptr<CBAccount>, AccountStatus>> announced;
    connect(&m.cycle, &RefreshCycle::accountStatusChanged, this,
            [&announced](const std::shared_ptr<CBAccount>& account, const AccountStatus& status) {
                announced.emplace_back(account, status);
            });

    m.cycle.StartRefresh();
    FixtureDocument refusal = FixtureDocument::refusalPage();
    m.wbStats.complete(refusal);
    m.clock.advanceSeconds(65);
    FixtureDocument page = FixtureDocument::accountPage(QStringLiteral("$1,250.00"), QStringLiteral("$80.00"),
                                                        QStringLiteral("14:05:00 PST"));
    m.wbStats.complete(page);
    // An account page that shows none of the figures is one the reader no longer knows.
    FixtureDocument empty(page.url(), QStringLiteral("<p>Welcome back</p>"));
    m.wbStats.complete(empty);

    QCOMPARE(announced.size(), size_t(3));
    QCOMPARE(announced[0].first, refused);
    QCOMPARE(announced[0].second.kind, AccountStatus::Kind::Refused);
    QCOMPARE(announced[0].second.describe(), QStringLiteral("Sign-in refused at 09:00: check the login and password"));
    QCOMPARE(announced[1].first, read);
    const AccountStatus reading = announced[1].second;
    QCOMPARE(reading.kind, AccountStatus::Kind::Read);
    QCOMPARE(reading.time, QDateTime(QDate(2026, 12, 13), QTime(9, 1, 5)));
    // The whole account's figures, before the share.
    QCOMPARE(reading.payPeriod, std::optional<double>(1250.0));
    QCOMPARE(reading.today, std::optional<double>(80.0));
    QCOMPARE(reading.serviceHour, std::optional<qint16>(14));
    QCOMPARE(reading.describe(), QStringLiteral("Read at 09:01"));
    // The stored figures carry the moment of their reading; those of the others keep theirs.
    QCOMPARE(read->LastReadTime(), reading.time);
    // Only the account that was read gets a read time; a refusal or an unknown page leaves the
    // time invalid.
    QVERIFY(!refused->LastReadTime().isValid());
    QVERIFY(!blank->LastReadTime().isValid());
    QCOMPARE(announced[2].first, blank);
    QCOMPARE(announced[2].second.kind, AccountStatus::Kind::NotRecognised);
    QVERIFY(!announced[2].second.payPeriod.has_value());
    QCOMPARE(blank->LastPeriodSales(), 3.0);
    QCOMPARE(m.cycle.status(read).kind, AccountStatus::Kind::Read);
}

// After the first refresh both accounts hold live sessions, so the next refresh uses jar 1 and
// goes straight to the account page, with no sign-in navigation.
void RefreshCycleTest::aLiveSessionIsReadAtItsAccountPageInItsOwnJar()
{
    Monitor m;
    AddAccount(m.project, QStringLiteral("alpha"));
    AddAccount(m.project, QStringLiteral("beta"));
    m.cycle.StartRefresh();
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    m.readAccountPage(QStringLiteral("$2.00"), QStringLiteral("$1.00"));
    const qsizetype firstRefresh = m.wbStats.calls().size();
    m.cycle.StartRefresh();
    const QString accountPage = QStringLiteral("navigate https://www.clickbank.com/account/mainMenu.htm");
    QCOMPARE(m.wbStats.calls().mid(firstRefresh), (QStringList{QStringLiteral("jar 1"), accountPage}));

    // The session ended: the service shows its sign-in page, and the turn signs in there and then.
    FixtureDocument signIn = FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"));
    // The sign-in page appearing at that address means the session ended. The same turn fills it
    // in and stays on account 1, so the next account page completed is still the first account's.
    m.wbStats.complete(signIn);
    QCOMPARE(signIn.clicked(), QList<int>{5});
    QCOMPARE(m.cycle.AccountPosition(), 1);
    m.readAccountPage(QStringLiteral("$3.00"), QStringLiteral("$1.00"));
    m.readAccountPage(QStringLiteral("$4.00"), QStringLiteral("$1.00"));
    QCOMPARE(m.wbStats.calls().mid(firstRefresh),
             (QStringList{QStringLiteral("jar 1"), accountPage, QStringLiteral("jar 2"), accountPage}));
    QVERIFY(!m.cycle.refreshing());
}

void RefreshCycleTest::editedOrRemovedAccountsLoseTheirJars_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("calls"); // after the change, to the end of the next refresh's first turn
    const QString signIn = QStringLiteral("navigate ") + kSignIn;
    // Editing the login or the password drops jar 1. The next turn opens a new jar, numbered 3
    // after jars 1 and 2, and signs in from the start.
    QTest::newRow("login edited") << "login" << QStringList{QStringLiteral("drop 1"), QStringLiteral("jar 3"), signIn};
    QTest::newRow("password edited") << "password"
                                     << QStringList{QStringLiteral("drop 1"), QStringLiteral("jar 3"), signIn};
    // A nickname change keeps the jar and its live session, so the turn reuses jar 1 at the
    // account page.
    QTest::newRow("nickname edited") << "nick"
                                     << QStringList{QStringLiteral("jar 1"),
                                                    QStringLiteral("navigate "
                                                                   "https://www.clickbank.com/account/mainMenu.htm")};
    // Removing alpha drops its jar, and the next refresh's first turn is beta's, in jar 2 at its
    // account page.
    QTest::newRow("removed") << "removed"
                             << QStringList{QStringLiteral("drop 1"), QStringLiteral("jar 2"),
                                            QStringLiteral("navigate "
                                                           "https://www.clickbank.com/account/"
                                                           "mainMenu.htm")};
}

void RefreshCycleTest::editedOrRemovedAccountsLoseTheirJars()
{
    QFETCH(QString, change);
    QFETCH(QStringList, calls);
    Monitor m;
    auto alpha = AddAccount(m.project, QStringLiteral("alpha"));
    AddAccount(m.project, QStringLiteral("beta"));
    m.cycle.StartRefresh();
    m.readAccountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"));
    m.readAccountPage(QStringLiteral("$2.00"), QStringLiteral("$1.00"));
    const qsizetype before = m.wbStats.calls().size();
    if (change == QLatin1String("login")) {
        alpha->setAccountLogin(QStringLiteral("other-login"));
    } else if (change == QLatin1String("password")) {
        alpha->setAccountPassword(QStringLiteral("other-pw"));
    } else if (change == QLatin1String("nick")) {
        alpha->setAccountNick(QStringLiteral("renamed"));
    } else {
        m.project.Accounts().Remove(1);
        // Releases the test's own reference, so nothing outside the project keeps the removed
        // account alive.
        alpha.reset();
    }
    // The account commands say so once they are done; the jar goes then, not at the account's next turn.
    m.cycle.takeAccountChanges();
    m.cycle.StartRefresh();
    QCOMPARE(m.wbStats.calls().mid(before), calls);
}

// On the clock moved by hand: a random pause before each turn, stretched by the cap of requests per second.
void RefreshCycleTest::pausesAndTheRequestCapSpaceTheTurns()
{
    ReadingPacer::Settings pacing;
    pacing.minPause = std::chrono::milliseconds(200);
    pacing.maxPause = std::chrono::milliseconds(600);
    pacing.requestsPerSecond = 2;
    MonitorFixture m(nullptr, nullptr, pacing);
    AddAccount(m.project, QStringLiteral("alpha"));
    AddAccount(m.project, QStringLiteral("beta"));
    m.cycle.StartRefresh();
    // With pauses set, StartRefresh navigates nothing at once; it records a single pause, drawn
    // from 200 to 600 ms, before the first turn.
    QVERIFY(m.wbStats.navigations().isEmpty());
    QCOMPARE(m.clock.pauses().size(), 1);
    const std::chrono::milliseconds first = m.clock.pauses().at(0);
    QVERIFY(first >= std::chrono::milliseconds(200) && first <= std::chrono::milliseconds(600));
    // The first navigation comes exactly when the drawn pause ends, and not one millisecond
    // before.
    m.clock.advanceMilliseconds(first.count() - 1);
    QVERIFY(m.wbStats.navigations().isEmpty());
    m.clock.advanceMilliseconds(1);
    QCOMPARE(m.wbStats.navigations(), QStringList{kSignIn});

    // The sign-in page and the account page come at once: two requests at two a second hold the next turn a whole
    // second, longer than any pause drawn.
    FixtureDocument signIn = FixtureDocument::signInPage(QStringLiteral("https://www.clickbank.com/login.htm"));
    m.wbStats.complete(signIn);
    FixtureDocument page =
        FixtureDocument::accountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"), QStringLiteral("8:00:00 PST"));
    m.wbStats.complete(page);
    QCOMPARE(m.clock.pauses().size(), 2);
    // Two requests at two a second need 2 / 2 = 1 s, more than the largest pause (600 ms), so the
    // recorded pause is stretched to 1000 ms.
    QCOMPARE(m.clock.pauses().at(1), std::chrono::milliseconds(1000));
    m.clock.advanceMilliseconds(999);
    QCOMPARE(m.wbStats.navigations().size(), 1);
    m.clock.advanceMilliseconds(1);
    QCOMPARE(m.wbStats.navigations().size(), 2);
}

// A refresh started while a page loads pauses before its first turn; the page that completes meanwhile is another
// account's and is not read as the first account's.
void RefreshCycleTest::aPageThatCompletesDuringThePauseIsNotRead()
{
    // With the least and the greatest pause both at 300 ms, every turn waits exactly 300 ms, so
    // the test can step the clock to each turn's start.
    ReadingPacer::Settings pacing;
    pacing.minPause = std::chrono::milliseconds(300);
    pacing.maxPause = std::chrono::milliseconds(300);
    pacing.requestsPerSecond = 0;
    MonitorFixture m(nullptr, nullptr, pacing);
    const auto first = AddAccount(m.project, QStringLiteral("first"), 100, 5);
    AddAccount(m.project, QStringLiteral("second"));
    m.cycle.StartRefresh();
    m.clock.advanceMilliseconds(300);
    FixtureDocument page =
        FixtureDocument::accountPage(QStringLiteral("$1.00"), QStringLiteral("$1.00"), QStringLiteral("8:00:00 PST"));
    m.wbStats.complete(page);
    // The first account's page is read, storing 1. After the next 300 ms pause the second turn is
    // running.
    m.clock.advanceMilliseconds(300);
    QCOMPARE(m.cycle.AccountPosition(), 2);

    // The restart begins with a pause. The page completing during it belongs to the second turn's
    // load, so it is not read: the first account keeps 1, and the totals stay at 0.
    m.cycle.StartRefresh();
    FixtureDocument late =
        FixtureDocument::accountPage(QStringLiteral("$99.00"), QStringLiteral("$9.00"), QStringLiteral("8:00:00 PST"));
    m.wbStats.complete(late);
    QCOMPARE(m.cycle.AccountPosition(), 1);
    QCOMPARE(first->LastPeriodSales(), 1.0);
    QCOMPARE(m.cycle.TotalPeriodSales(), 0.0);
}

QTEST_GUILESS_MAIN(RefreshCycleTest)
#include "tst_refresh_cycle.moc"
