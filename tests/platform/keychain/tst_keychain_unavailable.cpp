#include "KeychainAnswer.h"
#include "platform/keychain/SystemKeychain.h"

#include <QElapsedTimer>

// Run twice: without any session bus, and on a private bus on which nobody provides the Secret Service. Either way
// every operation answers "unavailable" promptly, so that the program can fall back to its file without waiting.
class KeychainUnavailableTest : public QObject {
    Q_OBJECT

private slots:
    void everyOperationAnswersUnavailableAtOnce();
};

void KeychainUnavailableTest::everyOperationAnswersUnavailableAtOnce()
{
    SystemKeychain keychain;
    QElapsedTimer clock;
    clock.start();
    const auto read = AnswerOf([&](auto done) { keychain.ReadSecret(QStringLiteral("k"), done); });
    const auto written =
        AnswerOf([&](auto done) { keychain.WriteSecret(QStringLiteral("k"), QStringLiteral("s"), done); });
    const auto removed = AnswerOf([&](auto done) { keychain.DeleteSecret(QStringLiteral("k"), done); });
    QVERIFY(read && written && removed);
    QCOMPARE(read->status, KeychainStatus::Unavailable);
    QCOMPARE(written->status, KeychainStatus::Unavailable);
    QCOMPARE(removed->status, KeychainStatus::Unavailable);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(KeychainUnavailableTest)
#include "tst_keychain_unavailable.moc"
