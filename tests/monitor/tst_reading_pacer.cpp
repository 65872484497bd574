// The one pacing policy for every road that reads an account: the spacing of sign-ins, the wait after refusals,
// the pause before each turn and the cap of requests per second, on a clock moved by hand.

#include "ManualClock.h"

#include "model/CBAccount.h"
#include "monitor/ReadingPacer.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

class ReadingPacerTest : public QObject {
    Q_OBJECT

private slots:
    void firstReadingGoesAtOnceAndTheNextWaitsAMinute_data();
    void firstReadingGoesAtOnceAndTheNextWaitsAMinute();
    void refusalsDoubleTheWaitFromTheIntervalUpToTheirCap_data();
    void refusalsDoubleTheWaitFromTheIntervalUpToTheirCap();
    void changedCredentialsOrAnAcceptedSignInEndTheWait();
    void accountsArePacedEachOnItsOwn();
    void pausesAreDrawnFromTheirRangeAndTheCapStretchesThem();
    void withoutPausesTurnsFollowEachOtherAtOnce();
};

void ReadingPacerTest::firstReadingGoesAtOnceAndTheNextWaitsAMinute_data()
{
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("held");
    QTest::newRow("at once") << 0 << true;
    QTest::newRow("59 s") << 59 << true;
    QTest::newRow("60 s") << 60 << false;
    QTest::newRow("an hour") << 3600 << false;
}

void ReadingPacerTest::firstReadingGoesAtOnceAndTheNextWaitsAMinute()
{
    QFETCH(int, secondsLater);
    QFETCH(bool, held);
    ManualClock clock;
    ReadingPacer pacer(clock, [] { return 0; });
    const auto account = std::make_shared<CBAccount>();
    QVERIFY(!pacer.heldUntil(account));
    const QDateTime first = clock.now();
    pacer.noteReading(account);
    clock.advanceSeconds(secondsLater);
    QCOMPARE(pacer.heldUntil(account).has_value(), held);
    if (held) {
        QCOMPARE(*pacer.heldUntil(account), first.addSecs(60));
    }
}

void ReadingPacerTest::refusalsDoubleTheWaitFromTheIntervalUpToTheirCap_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("api");
    QTest::addColumn<QList<int>>("waitsInMinutes");
    QTest::newRow("interval 30") << 30 << false << QList<int>{30, 60, 120, 240, 240};
    QTest::newRow("interval 5") << 5 << false << QList<int>{5, 10, 20, 40, 80, 160, 240};
    // With no automatic refresh, the wait starts from the spacing of one minute.
    QTest::newRow("interval 0") << 0 << false << QList<int>{1, 2, 4, 8};
    QTest::newRow("negative") << -3 << false << QList<int>{1, 2};
    QTest::newRow("interval of a day") << 1440 << false << QList<int>{240, 240};
    // The API's refusal locks no account: its wait stops at an hour.
    QTest::newRow("API, interval 5") << 5 << true << QList<int>{5, 10, 20, 40, 60, 60};
    QTest::newRow("API, interval of a day") << 1440 << true << QList<int>{60, 60};
}

void ReadingPacerTest::refusalsDoubleTheWaitFromTheIntervalUpToTheirCap()
{
    QFETCH(int, interval);
    QFETCH(bool, api);
    QFETCH(QList<int>, waitsInMinutes);
    ManualClock clock;
    ReadingPacer pacer(clock, [interval] { return interval; });
    const auto account = std::make_shared<CBAccount>();
    for (const int wait : waitsInMinutes) {
        pacer.noteReading(account);
        if (api) {
            pacer.noteRefusal(account, ReadingPacer::LongestApiRefusalWait);
        } else {
            pacer.noteRefusal(account);
        }
        const QDateTime refused = clock.now();
        QCOMPARE(pacer.heldUntil(account), std::optional<QDateTime>(refused.addSecs(wait * 60)));
        clock.advanceSeconds(wait * 60 - 1);
        QVERIFY(pacer.heldUntil(account));
        clock.advanceSeconds(1);
        QVERIFY(!pacer.heldUntil(account));
    }
}

void ReadingPacerTest::changedCredentialsOrAnAcceptedSignInEndTheWait()
{
    ManualClock clock;
    ReadingPacer pacer(clock, [] { return 30; });
    const auto account = std::make_shared<CBAccount>();
    pacer.noteReading(account);
    pacer.noteRefusal(account);
    pacer.noteReading(account);
    pacer.noteRefusal(account);
    QCOMPARE(*pacer.heldUntil(account), clock.now().addSecs(60 * 60));
    // A new password is tried at once.
    pacer.noteCredentialsChanged(account);
    QVERIFY(!pacer.heldUntil(account));

    // After a sign-in that was taken, the next refusal waits the interval again, not double the last wait.
    pacer.noteReading(account);
    pacer.noteRefusal(account);
    clock.advanceMinutes(30);
    pacer.noteReading(account);
    pacer.noteAccepted(account);
    clock.advanceMinutes(1);
    pacer.noteReading(account);
    pacer.noteRefusal(account);
    QCOMPARE(*pacer.heldUntil(account), clock.now().addSecs(30 * 60));
}

void ReadingPacerTest::accountsArePacedEachOnItsOwn()
{
    ManualClock clock;
    ReadingPacer pacer(clock, [] { return 30; });
    auto first = std::make_shared<CBAccount>();
    const auto second = std::make_shared<CBAccount>();
    pacer.noteReading(first);
    pacer.noteRefusal(first);
    QVERIFY(pacer.heldUntil(first));
    QVERIFY(!pacer.heldUntil(second));
    pacer.noteReading(second);
    QVERIFY(pacer.heldUntil(second));
    // A new account is never taken for a removed one, even where it takes the removed one's memory.
    first.reset();
    for (int i = 0; i < 8; ++i) {
        QVERIFY(!pacer.heldUntil(std::make_shared<CBAccount>()));
    }
}

void ReadingPacerTest::pausesAreDrawnFromTheirRangeAndTheCapStretchesThem()
{
    ManualClock clock;
    ReadingPacer::Settings settings;
    settings.minPause = 200ms;
    settings.maxPause = 600ms;
    settings.requestsPerSecond = 2;
    ReadingPacer pacer(
        clock, [] { return 30; }, settings);
    bool varied = false;
    std::chrono::milliseconds last{-1};
    for (int i = 0; i < 50; ++i) {
        const std::chrono::milliseconds pause = pacer.pauseBeforeTurn();
        QVERIFY2(pause >= 200ms && pause <= 600ms, qPrintable(QString::number(pause.count())));
        varied = varied || (last.count() >= 0 && pause != last);
        last = pause;
    }
    QVERIFY(varied);
    // Three requests at 2 a second: the next may go 1.5 s from now, longer than any random pause.
    pacer.noteRequests(3);
    QCOMPARE(pacer.pauseBeforeTurn(), 1500ms);
    clock.advanceMilliseconds(1400);
    const std::chrono::milliseconds pause = pacer.pauseBeforeTurn();
    QVERIFY(pause >= 200ms && pause <= 600ms);
}

void ReadingPacerTest::withoutPausesTurnsFollowEachOtherAtOnce()
{
    ManualClock clock;
    ReadingPacer pacer(
        clock, [] { return 30; }, ReadingPacer::Settings::withoutPauses());
    pacer.noteRequests(100);
    QCOMPARE(pacer.pauseBeforeTurn(), 0ms);
    // The spacing of sign-ins holds all the same.
    const auto account = std::make_shared<CBAccount>();
    pacer.noteReading(account);
    QVERIFY(pacer.heldUntil(account));
}

QTEST_GUILESS_MAIN(ReadingPacerTest)
#include "tst_reading_pacer.moc"
