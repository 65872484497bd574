// An account's problem told once when it starts and once when it ends, across several refreshes; a refusal while
// the window is shown left to the refusal box.

#include "AccountFixtures.h"
#include "FixtureDocument.h"
#include "MonitorFixture.h"

#include "model/CBAccount.h"
#include "model/TallivoxProject.h"
#include "monitor/ProblemAlerts.h"

#include <QSignalSpy>
#include <QTest>

using Kind = AccountStatus::Kind;

// Registering the list of status kinds with the meta-type system lets the data table carry it as a
// column, because addColumn and QFETCH only accept registered types.
Q_DECLARE_METATYPE(QList<AccountStatus::Kind>)

namespace {

// Builds the status of one refresh, stamped `minute` minutes past 14:00 and held for an hour after
// it. For example, statusOf(NoAnswer, 3) is at 14:03 and held until 15:03. The failure is the same
// for every kind, so two calls differ only in kind and time, and the expected texts rebuilt below
// match the ones the alerts produced.
AccountStatus statusOf(Kind kind, int minute)
{
    AccountStatus status;
    status.kind = kind;
    status.time = QDateTime(QDate(2026, 12, 13), QTime(14, minute));
    status.failure = LoadFailure::CannotConnect;
    status.heldUntil = status.time.addSecs(3600);
    return status;
}

} // namespace

class tst_ProblemAlerts : public QObject {
    Q_OBJECT

private slots:
    void toldWhenItStartsAndWhenItEnds_data();
    void toldWhenItStartsAndWhenItEnds();
    void eachAccountIsToldOnItsOwn();
    void switchedOnDuringAProblemTellsNoEndOfIt();
    void toldOnceAcrossTheCyclesRefreshes();
};

void tst_ProblemAlerts::toldWhenItStartsAndWhenItEnds_data()
{
    QTest::addColumn<bool>("switchedOn");
    QTest::addColumn<bool>("windowShown");
    // One status per refresh, in order.
    QTest::addColumn<QList<Kind>>("refreshes");
    // The refreshes that tell: the problem's start, or its end when read again.
    QTest::addColumn<QList<int>>("toldAt");

    // Trace: Read at 0 tells nothing, NoAnswer at 1 starts the problem and is told, NoAnswer at 2
    // is the same problem, Read at 3 ends it and is told, and Read at 4 changes nothing, hence {1,
    // 3}.
    QTest::newRow("no answer over three refreshes")
        << true << false << QList<Kind>{Kind::Read, Kind::NoAnswer, Kind::NoAnswer, Kind::Read, Kind::Read}
        << QList<int>{1, 3};
    QTest::newRow("problem from the first refresh")
        << true << false << QList<Kind>{Kind::NoAnswer, Kind::NoAnswer, Kind::NoAnswer, Kind::Read} << QList<int>{0, 3};
    // Three different problem kinds in a row count as one problem, so the changes at 1 and 2 tell
    // nothing.
    QTest::newRow("the cause changes, the problem stays one")
        << true << false << QList<Kind>{Kind::NoAnswer, Kind::NotRecognised, Kind::Refused, Kind::Read}
        << QList<int>{0, 3};
    QTest::newRow("refused in the tray") << true << false
                                         << QList<Kind>{Kind::Refused, Kind::Refused, Kind::Refused, Kind::Read}
                                         << QList<int>{0, 3};
    // The refusal box told it; the end is still told.
    QTest::newRow("refused with the window shown")
        << true << true << QList<Kind>{Kind::Refused, Kind::Refused, Kind::Refused, Kind::Read} << QList<int>{3};
    // Only a refusal is left to the box while the window is shown; a missing answer is still told
    // at its start (0) and at its end (1).
    QTest::newRow("no answer with the window shown")
        << true << true << QList<Kind>{Kind::NoAnswer, Kind::Read, Kind::Read, Kind::Read} << QList<int>{0, 1};
    // A HeldBack between two API refusals neither ends the problem nor starts one, so nothing is
    // told until the Read at 3.
    QTest::newRow("the API refuses the key")
        << true << false << QList<Kind>{Kind::ApiRefused, Kind::HeldBack, Kind::ApiRefused, Kind::Read}
        << QList<int>{0, 3};
    QTest::newRow("the API's answer not understood")
        << true << false << QList<Kind>{Kind::NotUnderstood, Kind::NotUnderstood, Kind::NotUnderstood, Kind::Read}
        << QList<int>{0, 3};
    // Neither waiting nor held back counts as a problem, and a HeldBack after a Read ends nothing,
    // so no pop-up at all.
    QTest::newRow("waiting for the keychain and held back are no problems")
        << true << false << QList<Kind>{Kind::WaitingForKeychain, Kind::HeldBack, Kind::Read, Kind::HeldBack}
        << QList<int>();
    // The Read at 1 closes the first problem, so the NotRecognised at 2 is a new start and is told
    // again, followed by its end at 3.
    QTest::newRow("two problems, each told")
        << true << false << QList<Kind>{Kind::NoAnswer, Kind::Read, Kind::NotRecognised, Kind::Read}
        << QList<int>{0, 1, 2, 3};
    QTest::newRow("switched off") << false << false << QList<Kind>{Kind::NoAnswer, Kind::NoAnswer, Kind::Read}
                                  << QList<int>();
}

void tst_ProblemAlerts::toldWhenItStartsAndWhenItEnds()
{
    QFETCH(bool, switchedOn);
    QFETCH(bool, windowShown);
    QFETCH(QList<Kind>, refreshes);
    QFETCH(QList<int>, toldAt);
    TallivoxProject project;
    project.Alerts().problemAlerts = switchedOn;
    auto alpha = std::make_shared<CBAccount>();
    alpha->setAccountNick(QStringLiteral("Alpha"));
    project.Accounts().Add(alpha);
    // The second argument reports whether the window is shown; each row fixes its answer.
    ProblemAlerts alerts(project, [windowShown] { return windowShown; });
    QSignalSpy spy(&alerts, &ProblemAlerts::popUpDue);

    // The loop index serves both as the refresh's position in the row and as the minute of its
    // stamp, which is what toldAt indexes.
    for (qsizetype minute = 0; minute < refreshes.size(); ++minute) {
        alerts.take(alpha, statusOf(refreshes.at(minute), int(minute)));
    }
    // Each pop-up names the account, whether it stopped or is read again, and the status as its row tells it.
    QStringList expected;
    for (const int minute : std::as_const(toldAt)) {
        // The told refresh's status is rebuilt with the same helper, so describe() yields the same
        // text; current() chooses between the "read again" and "not being read" wording.
        const AccountStatus status = statusOf(refreshes.at(minute), minute);
        expected << (status.current() ? QStringLiteral("Alpha is read again: ")
                                      : QStringLiteral("Alpha is not being read: ")) +
                        status.describe();
    }
    QStringList told;
    // The first argument of each popUpDue emission is the pop-up text.
    for (const QList<QVariant>& signal : std::as_const(spy)) {
        told << signal.first().toString();
    }
    QCOMPARE(told, expected);
}

void tst_ProblemAlerts::eachAccountIsToldOnItsOwn()
{
    TallivoxProject project;
    project.Alerts().problemAlerts = true;
    auto alpha = std::make_shared<CBAccount>();
    alpha->setAccountNick(QStringLiteral("Alpha"));
    auto beta = std::make_shared<CBAccount>();
    beta->setAccountNick(QStringLiteral("Beta"));
    // Neither account is added to the project here; the alerts keep their state per account
    // pointer handed to take, so alpha and beta are tracked apart.
    ProblemAlerts alerts(project, [] { return false; });
    QSignalSpy spy(&alerts, &ProblemAlerts::popUpDue);
    // Trace: at 0, alpha's NoAnswer is told and beta's Read is not; at 1, beta's NotRecognised is
    // told; 2 tells nothing. Then alpha's Read at 3 is told and beta's continuing problem is not,
    // giving three pop-ups in that order.
    for (int refresh = 0; refresh < 3; ++refresh) {
        alerts.take(alpha, statusOf(Kind::NoAnswer, refresh));
        alerts.take(beta, statusOf(refresh == 0 ? Kind::Read : Kind::NotRecognised, refresh));
    }
    alerts.take(alpha, statusOf(Kind::Read, 3));
    alerts.take(beta, statusOf(Kind::NotRecognised, 3));
    QCOMPARE(spy.size(), 3);
    QVERIFY(spy.at(0).first().toString().startsWith(QStringLiteral("Alpha is not being read")));
    QVERIFY(spy.at(1).first().toString().startsWith(QStringLiteral("Beta is not being read")));
    QVERIFY(spy.at(2).first().toString().startsWith(QStringLiteral("Alpha is read again")));
}

void tst_ProblemAlerts::switchedOnDuringAProblemTellsNoEndOfIt()
{
    TallivoxProject project;
    auto alpha = std::make_shared<CBAccount>();
    alpha->setAccountNick(QStringLiteral("Alpha"));
    // The setting is still off when the alerts are built and is switched on only before the first
    // take, so it is read at each take, not at construction.
    ProblemAlerts alerts(project, [] { return false; });
    QSignalSpy spy(&alerts, &ProblemAlerts::popUpDue);
    project.Alerts().problemAlerts = true;
    alerts.take(alpha, statusOf(Kind::NoAnswer, 0));
    project.Alerts().problemAlerts = false;
    alerts.take(alpha, statusOf(Kind::NoAnswer, 1));
    project.Alerts().problemAlerts = true;
    alerts.take(alpha, statusOf(Kind::Read, 2));
    // The start was told, the end came while the alert was off: nothing half-told afterwards.
    QCOMPARE(spy.size(), 1);
    // A new NoAnswer after the silent end is told as a fresh start, so no problem is left pending
    // from the switched-off stretch.
    alerts.take(alpha, statusOf(Kind::NoAnswer, 3));
    QCOMPARE(spy.size(), 2);
}

void tst_ProblemAlerts::toldOnceAcrossTheCyclesRefreshes()
{
    MonitorFixture m;
    m.project.Alerts().problemAlerts = true;
    AddAccount(m.project, QStringLiteral("alpha"));
    ProblemAlerts alerts(m.project, [] { return false; });
    // Statuses now come from the cycle's real turns, through accountStatusChanged, instead of from
    // hand-built ones.
    connect(&m.cycle, &RefreshCycle::accountStatusChanged, &alerts, &ProblemAlerts::take);
    QSignalSpy spy(&alerts, &ProblemAlerts::popUpDue);
    // Half an hour apart, without the minute ticks that would start refreshes of their own.
    const auto refresh = [&m](bool answered) {
        // Each call moves the clock half an hour and runs one refresh; with one account, the
        // single completed page ends it, so the lambda returns true when the refresh is over.
        m.clock.setNow(m.clock.now().addSecs(1800));
        m.cycle.StartRefresh();
        FixtureDocument page = answered
                                   ? FixtureDocument::accountPage(QStringLiteral("$10.00"), QStringLiteral("$1.00"),
                                                                  QStringLiteral("8:00:00 PST"))
                                   : FixtureDocument::failure(QStringLiteral("time-out"));
        m.wbStats.complete(page);
        return !m.cycle.refreshing();
    };
    // One good read followed by three failed ones: only the first failure starts the problem and
    // tells, giving one pop-up.
    QVERIFY(refresh(true));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(refresh(false));
    }
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.first().first().toString().startsWith(QStringLiteral("alpha is not being read: No answer at ")));
    // The first read after the failures tells the end; the second read tells nothing, so the count
    // stops at two.
    QVERIFY(refresh(true));
    QVERIFY(refresh(true));
    QCOMPARE(spy.size(), 2);
    QVERIFY(spy.last().first().toString().startsWith(QStringLiteral("alpha is read again: Read at ")));
}

QTEST_GUILESS_MAIN(tst_ProblemAlerts)
#include "tst_problem_alerts.moc"
