// A refused sign-in is told in a box that holds nothing back: the refresh reads the other accounts while it is open,
// a refused account is told once until it is read again or its login or password changes, and there is never more
// than one such box.

#include "AccountFixtures.h"
#include "FixtureDocument.h"
#include "MonitorFixture.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Builds the exact wording the refusal box must show, with the account's nick spliced in; every
// text check below compares against it in full, so any change to the wording has to be made here
// too.
QString RefusalText(const QString& nick)
{
    return QStringLiteral("There was an error logging in to your ") + nick +
           QStringLiteral(" account!  Please verify your account on the edit account screen in order to monitor "
                          "this account.");
}

// The cycle's hidden browser hands it the refusal page of its current account.
void Refuse(MonitorFixture& m)
{
    FixtureDocument page = FixtureDocument::refusalPage();
    // Each call answers the one navigation the cycle has pending, so the number of Refuse and Read
    // calls in a test must follow the order in which accounts are visited.
    m.wbStats.complete(page);
}

// The pay period figure defaults to "$5.00", which is where the 5.0 values of LastPeriodSales and
// TotalPeriodSales in the checks come from.
void Read(MonitorFixture& m, const QString& payPeriod = QStringLiteral("$5.00"))
{
    FixtureDocument page = FixtureDocument::accountPage(payPeriod, QStringLiteral("$1.00"), QStringLiteral("2:00"));
    m.wbStats.complete(page);
}

} // namespace

class RefusalBoxTest : public QObject {
    Q_OBJECT

private slots:
    void boxShowsTheRefusalAndHoldsNothingBack();
    void refusedAccountIsToldOnceUntilReadOrChanged_data();
    void refusedAccountIsToldOnceUntilReadOrChanged();
    void accountRefusedWhileTheBoxIsOpenWaitsItsTurn_data();
    void accountRefusedWhileTheBoxIsOpenWaitsItsTurn();
    void refreshStartedWhileTheBoxIsOpenReadsFromTheFirstAccount();
    void noBoxOpensOnceTheCycleHasStopped();
};

void RefusalBoxTest::boxShowsTheRefusalAndHoldsNothingBack()
{
    MonitorFixture m;
    // Keeps each box open until the test closes it with closeOpenMessage, so the test can check
    // what the cycle does while a box is up.
    m.prompts.holdOpenMessages(true);
    // Sound is on so that saleSoundDue fires for each sale seen, giving the sounds spy something
    // to count.
    m.project.setPlaySound(true);
    const auto first = AddAccount(m.project, QStringLiteral("first"), 100, 1);
    const auto second = AddAccount(m.project, QStringLiteral("second"), 100, 1);
    const auto third = AddAccount(m.project, QStringLiteral("third"), 100, 1);
    QSignalSpy redraws(&m.cycle, &RefreshCycle::salesDisplayUpdateDue);
    QSignalSpy sales(&m.cycle, &RefreshCycle::newSaleSeen);
    QSignalSpy sounds(&m.cycle, &RefreshCycle::saleSoundDue);

    m.cycle.StartRefresh();
    Refuse(m);
    // Shown now, with its text, title and stop icon, and still open while the next account is read.
    QCOMPARE(m.prompts.openMessages().size(), 1);
    const Prompts::Message box = m.prompts.openMessages().first();
    QCOMPARE(box.icon, Prompts::Icon::Critical);
    QCOMPARE(box.buttons, Prompts::Buttons::Ok);
    QCOMPARE(box.title, QStringLiteral("Invalid Account Information"));
    QCOMPARE(box.text, RefusalText(QStringLiteral("first")));
    QCOMPARE(m.cycle.status(first).kind, AccountStatus::Kind::Refused);
    // The refusal does not block the cycle: it has already moved to the second account and sent
    // the browser there.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.wbStats.navigations().size(), 2);

    Read(m);
    Read(m);
    QVERIFY(!m.cycle.refreshing());
    QCOMPARE(m.prompts.openMessages().size(), 1);
    QCOMPARE(m.cycle.status(second).kind, AccountStatus::Kind::Read);
    QCOMPARE(m.cycle.status(third).kind, AccountStatus::Kind::Read);
    QCOMPARE(second->LastPeriodSales(), 5.0);
    QCOMPARE(third->LastPeriodSales(), 5.0);
    // One redraw for each account that was read; the refused first account adds none.
    QCOMPARE(redraws.size(), 2);
    // The others' sales were told as they came, with the box open.
    QCOMPARE(sales.size(), 2);
    QCOMPARE(sounds.size(), 2);
    QVERIFY(m.prompts.closeOpenMessage());
    // Closing the box opened no further one, since only the first account was refused.
    QCOMPARE(m.prompts.messages().size(), 1);
}

void RefusalBoxTest::refusedAccountIsToldOnceUntilReadOrChanged_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("boxes");
    // Rows trace five refusals of one account: with nothing in between, only refresh 1 tells it; a
    // read at refresh 3 clears it, so refresh 4 tells it again (2 boxes); a new password or login
    // makes refresh 3 tell it again (2 boxes); a new nick and share do not (1 box).
    QTest::newRow("refused at five refreshes") << "" << 1;
    QTest::newRow("read at the third") << "read" << 2;
    QTest::newRow("password changed") << "password" << 2;
    QTest::newRow("login changed") << "login" << 2;
    QTest::newRow("nickname and share changed") << "nick" << 1;
}

void RefusalBoxTest::refusedAccountIsToldOnceUntilReadOrChanged()
{
    QFETCH(QString, between);
    QFETCH(int, boxes);
    MonitorFixture m;
    const auto refused = AddAccount(m.project, QStringLiteral("refused"));

    // Five refreshes, each either refused or, in the read row, read at the third.
    for (int refresh = 1; refresh <= 5; ++refresh) {
        // Past the refusal's wait, so that the sign-in is tried again.
        m.clock.advanceMinutes(5 * 60);
        m.cycle.StartRefresh();
        // The read row answers refresh 3 with a page and skips the refusal checks for that pass.
        if (refresh == 3 && between == QLatin1String("read")) {
            Read(m);
            continue;
        }
        if (refresh == 3 && between == QLatin1String("password")) {
            // The change is made after the refresh has started but before its refusal arrives, so
            // that refusal is judged against the new credentials.
            refused->setAccountPassword(QStringLiteral("typed anew"));
        } else if (refresh == 3 && between == QLatin1String("login")) {
            refused->setAccountLogin(QStringLiteral("typed anew"));
        } else if (refresh == 3 && between == QLatin1String("nick")) {
            refused->setAccountNick(QStringLiteral("renamed"));
            refused->setAccountPercentage(50);
        }
        Refuse(m);
        // With a single account, its refusal ends the refresh.
        QVERIFY(!m.cycle.refreshing());
        QCOMPARE(m.cycle.status(refused).kind, AccountStatus::Kind::Refused);
    }
    QCOMPARE(m.prompts.messages().size(), boxes);
    QCOMPARE(m.prompts.messages().first().text, RefusalText(QStringLiteral("refused")));
}

void RefusalBoxTest::accountRefusedWhileTheBoxIsOpenWaitsItsTurn_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("boxes");
    // The first box opens and the second and third wait behind it in order; if the second account
    // is removed, read, or given a new password before its turn, its waiting box is dropped.
    QTest::newRow("nothing") << "" << QStringList{"first", "second", "third"};
    QTest::newRow("second removed") << "remove" << QStringList{"first", "third"};
    QTest::newRow("second read") << "read" << QStringList{"first", "third"};
    QTest::newRow("second's password changed") << "password" << QStringList{"first", "third"};
}

void RefusalBoxTest::accountRefusedWhileTheBoxIsOpenWaitsItsTurn()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, boxes);
    MonitorFixture m;
    m.prompts.holdOpenMessages(true);
    AddAccount(m.project, QStringLiteral("first"));
    const auto second = AddAccount(m.project, QStringLiteral("second"));
    AddAccount(m.project, QStringLiteral("third"));

    m.cycle.StartRefresh();
    // One refusal per account ends the refresh with only the first box open and the other two
    // waiting.
    Refuse(m);
    Refuse(m);
    Refuse(m);
    QVERIFY(!m.cycle.refreshing());
    QCOMPARE(m.prompts.openMessages().size(), 1);

    if (meanwhile == QLatin1String("remove")) {
        // Position 2 is the second account, which this row expects to drop out of the shown boxes.
        m.project.Accounts().Remove(2);
    } else if (meanwhile == QLatin1String("read")) {
        // The next refresh, past the refusals' waits, reads the first account's refusal (told already) and the
        // second's page.
        m.clock.advanceMinutes(5 * 60);
        m.cycle.StartRefresh();
        Refuse(m);
        Read(m);
        QCOMPARE(m.cycle.status(second).kind, AccountStatus::Kind::Read);
    } else if (meanwhile == QLatin1String("password")) {
        second->setAccountPassword(QStringLiteral("typed anew"));
    }

    QStringList shown;
    // Drains the boxes one by one: closing each lets the next waiting one open, and the check
    // inside keeps the rule that at most one is open at a time.
    while (!m.prompts.openMessages().isEmpty()) {
        QCOMPARE(m.prompts.openMessages().size(), 1);
        shown << m.prompts.openMessages().first().text;
        m.prompts.closeOpenMessage();
    }
    QStringList expected;
    // std::as_const keeps the range-for from detaching the QStringList.
    for (const QString& nick : std::as_const(boxes)) {
        expected << RefusalText(nick);
    }
    QCOMPARE(shown, expected);
}

void RefusalBoxTest::refreshStartedWhileTheBoxIsOpenReadsFromTheFirstAccount()
{
    MonitorFixture m;
    m.prompts.holdOpenMessages(true);
    // A one-minute interval lets a one-minute clock advance start a fresh refresh.
    m.project.setCheckInterval(1);
    const auto first = AddAccount(m.project, QStringLiteral("first"));
    AddAccount(m.project, QStringLiteral("second"));
    AddAccount(m.project, QStringLiteral("third"));

    m.cycle.StartRefresh();
    Refuse(m);
    QCOMPARE(m.cycle.AccountPosition(), 2);
    // A tick starts a new refresh while the box is open: it begins again at the first account.
    m.clock.advanceMinutes(1);
    QCOMPARE(m.cycle.AccountPosition(), 1);
    Read(m);
    QCOMPARE(m.cycle.status(first).kind, AccountStatus::Kind::Read);
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.cycle.TotalPeriodSales(), 5.0);
    // Second and third are still to be read, so the refresh goes on.
    QVERIFY(m.cycle.refreshing());
    // Four navigations: first, then second after the refusal, then first again on the restart,
    // then second after the read.
    QCOMPARE(m.wbStats.navigations().size(), 4);
    // Closing the box afterwards moves nothing.
    QVERIFY(m.prompts.closeOpenMessage());
    // Closing the stale box does not move the cycle or send the browser anywhere.
    QCOMPARE(m.cycle.AccountPosition(), 2);
    QCOMPARE(m.wbStats.navigations().size(), 4);
    QCOMPARE(m.prompts.messages().size(), 1);
}

void RefusalBoxTest::noBoxOpensOnceTheCycleHasStopped()
{
    MonitorFixture m;
    m.prompts.holdOpenMessages(true);
    AddAccount(m.project, QStringLiteral("first"));
    AddAccount(m.project, QStringLiteral("second"));

    m.cycle.StartRefresh();
    Refuse(m);
    // The second refusal's box waits behind the first one, which is still open.
    Refuse(m);
    QCOMPARE(m.prompts.messages().size(), 1);
    m.cycle.stop();
    QVERIFY(m.prompts.closeOpenMessage());
    // After stop, closing the first box lets the waiting one lapse instead of opening it.
    QCOMPARE(m.prompts.messages().size(), 1);
    QVERIFY(m.prompts.openMessages().isEmpty());
}

// Runs the tests under a QCoreApplication, with no widgets needed.
QTEST_GUILESS_MAIN(RefusalBoxTest)
#include "tst_refusal_box.moc"
