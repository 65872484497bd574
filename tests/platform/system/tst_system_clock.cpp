// The real clock's bound on an account's turn: it elapses once, the bound after it was started, unless it was
// stopped or started again before.

#include "platform/system/SystemClock.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class SystemClockTest : public QObject {
    Q_OBJECT

private slots:
    void turnTimerElapsesOnceAfterItsBound();
    void stoppedTurnTimerDoesNotElapse();
    void restartedTurnTimerCountsFromTheRestart();
    void nowIsTheSystemsTime();
};

void SystemClockTest::turnTimerElapsesOnceAfterItsBound()
{
    SystemClock clock;
    QSignalSpy elapsed(&clock, &Clock::turnTimeElapsed);
    QElapsedTimer since;
    since.start();
    clock.startTurnTimer(1s);
    QVERIFY(elapsed.wait(5000));
    // A coarse timer may come a little early, never a lot.
    QVERIFY2(since.elapsed() >= 900, qPrintable(QString::number(since.elapsed())));
    // Once only.
    QTest::qWait(1500);
    QCOMPARE(elapsed.size(), 1);
}

void SystemClockTest::stoppedTurnTimerDoesNotElapse()
{
    SystemClock clock;
    QSignalSpy elapsed(&clock, &Clock::turnTimeElapsed);
    clock.startTurnTimer(1s);
    QTest::qWait(300);
    clock.stopTurnTimer();
    QTest::qWait(1700);
    QCOMPARE(elapsed.size(), 0);
}

void SystemClockTest::restartedTurnTimerCountsFromTheRestart()
{
    SystemClock clock;
    QSignalSpy elapsed(&clock, &Clock::turnTimeElapsed);
    clock.startTurnTimer(1s);
    QTest::qWait(600);
    // The next account's turn: a bound of its own, from now.
    clock.startTurnTimer(2s);
    QTest::qWait(1000);
    QCOMPARE(elapsed.size(), 0);
    QVERIFY(elapsed.wait(5000));
    QTest::qWait(500);
    QCOMPARE(elapsed.size(), 1);
}

void SystemClockTest::nowIsTheSystemsTime()
{
    SystemClock clock;
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = clock.now();
    QVERIFY(now >= before);
    QVERIFY(now <= QDateTime::currentDateTime());
}

QTEST_GUILESS_MAIN(SystemClockTest)
#include "tst_system_clock.moc"
