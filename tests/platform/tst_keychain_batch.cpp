/*
 * Checks that KeychainBatch collects the answers to several keychain operations, stops waiting
 * when all have answered, and counts a missing answer as Failed once its deadline passes.
 * ScheduledKeychain answers only from QTimer single-shots, so an answer arrives only while the
 * event loop runs. A late answer must not change a result already decided, whether its batch still
 * exists or a new batch has replaced it. The delivered count lets a test wait until a late
 * callback has really run before it checks results.
 */
#include "platform/KeychainBatch.h"

#include <QTest>
#include <QTimer>

#include <map>
#include <optional>

using namespace std::chrono_literals;

namespace {

// A keychain whose answers the test schedules: each key answers after its own delay, or never.
class ScheduledKeychain final : public Keychain {
public:
    // A key with no delay is never answered: answer schedules nothing for it.
    std::map<QString, int> delayMs; // no entry: never answers
    std::map<QString, QString> secrets;
    // Answers handed to their callbacks so far.
    int delivered = 0;

    void ReadSecret(const QString& key, Callback done) override
    {
        // A key with no stored secret answers NotFound, not Failed.
        const auto found = secrets.find(key);
        answer(key, done,
               found == secrets.end() ? KeychainResult{KeychainStatus::NotFound, {}, {}}
                                      : KeychainResult{KeychainStatus::Done, found->second, {}});
    }
    void WriteSecret(const QString& key, const QString& secret, Callback done) override
    {
        secrets[key] = secret;
        answer(key, done, {KeychainStatus::Done, {}, {}});
    }
    void DeleteSecret(const QString& key, Callback done) override
    {
        secrets.erase(key);
        answer(key, done, {KeychainStatus::Done, {}, {}});
    }

private:
    // done and result are captured by value, so they outlive this call. this is also captured, so
    // the keychain must outlive its pending timers.
    void answer(const QString& key, const Callback& done, const KeychainResult& result)
    {
        const auto delay = delayMs.find(key);
        if (delay != delayMs.end()) {
            QTimer::singleShot(delay->second, [this, done, result] {
                done(result);
                // Counted after done returns, so a test that waits on delivered knows the callback
                // has finished.
                ++delivered;
            });
        }
    }
};

} // namespace

class KeychainBatchTest : public QObject {
    Q_OBJECT

private slots:
    void waitEndsWhenEveryOperationHasAnswered();
    void keychainThatNeverAnswersCountsAsFailedAfterTheDeadline();
    void answerAfterTheDeadlineChangesNothing();
};

void KeychainBatchTest::waitEndsWhenEveryOperationHasAnswered()
{
    ScheduledKeychain keychain;
    keychain.secrets[QStringLiteral("a")] = QStringLiteral("secret a");
    // The delays 30, 10 and 20 ms make the answers arrive out of the order they were asked. The
    // results are read by the ids the calls returned.
    keychain.delayMs = {{QStringLiteral("a"), 30}, {QStringLiteral("b"), 10}, {QStringLiteral("c"), 20}};
    KeychainBatch batch(keychain);
    const int readA = batch.Read(QStringLiteral("a"));
    const int readB = batch.Read(QStringLiteral("b"));
    const int writeC = batch.Write(QStringLiteral("c"), QStringLiteral("secret c"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(batch.WaitForAll(20s));
    // Well under the 20 s deadline, so WaitForAll stopped when the last answer came, not when time
    // ran out.
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(batch.Result(readA).status, KeychainStatus::Done);
    QCOMPARE(batch.Result(readA).secret, QStringLiteral("secret a"));
    QCOMPARE(batch.Result(readB).status, KeychainStatus::NotFound);
    QCOMPARE(batch.Result(writeC).status, KeychainStatus::Done);
}

void KeychainBatchTest::keychainThatNeverAnswersCountsAsFailedAfterTheDeadline()
{
    ScheduledKeychain keychain;
    // Even a 0 ms delay answers through the timer, so it still arrives only from inside
    // WaitForAll.
    keychain.delayMs = {{QStringLiteral("quick"), 0}};
    KeychainBatch batch(keychain);
    const int quick = batch.Read(QStringLiteral("quick"));
    const int silent = batch.Read(QStringLiteral("silent"));
    QVERIFY(!batch.WaitForAll(300ms));
    // The key has no secret, so its answer is NotFound. It arrived in time and is not overwritten
    // by the other key's failure.
    QCOMPARE(batch.Result(quick).status, KeychainStatus::NotFound);
    QCOMPARE(batch.Result(silent).status, KeychainStatus::Failed);
}

void KeychainBatchTest::answerAfterTheDeadlineChangesNothing()
{
    ScheduledKeychain keychain;
    keychain.secrets[QStringLiteral("late")] = QStringLiteral("too late");
    keychain.delayMs = {{QStringLiteral("late"), 300}};
    {
        KeychainBatch batch(keychain);
        const int late = batch.Read(QStringLiteral("late"));
        // The deadline of 50 ms passes before the answer due at 300 ms.
        QVERIFY(!batch.WaitForAll(50ms));
        // Waits until the late callback has actually run, so the check below sees its effect if it
        // has one.
        QVERIFY(QTest::qWaitFor([&] { return keychain.delivered == 1; }, 10000));
        // The late answer does not turn Failed into Done or bring in the secret.
        QCOMPARE(batch.Result(late).status, KeychainStatus::Failed);
        QVERIFY(batch.Result(late).secret.isEmpty());
    }
    // One that arrives after its batch is gone lands nowhere: not in the batch that took its place either, whose
    // first operation never answers.
    std::optional<KeychainBatch> shortLived(std::in_place, keychain);
    shortLived->Read(QStringLiteral("late"));
    QVERIFY(!shortLived->WaitForAll(10ms));
    // The batch is destroyed while its read, due 300 ms after it was asked, is still pending.
    shortLived.reset();
    KeychainBatch next(keychain);
    const int silent = next.Read(QStringLiteral("silent"));
    // The second count is the orphaned answer to the destroyed batch, now delivered while next is
    // waiting on "silent".
    QVERIFY(QTest::qWaitFor([&] { return keychain.delivered == 2; }, 10000));
    QVERIFY(!next.WaitForAll(10ms));
    // Still Failed, so the stray answer was not taken for next's first operation.
    QCOMPARE(next.Result(silent).status, KeychainStatus::Failed);
    QVERIFY(next.Result(silent).secret.isEmpty());
}

QTEST_GUILESS_MAIN(KeychainBatchTest)
#include "tst_keychain_batch.moc"
