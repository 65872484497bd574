/*
 * Exercises SystemKeychain's asynchronous write, read and delete against a live secret store on
 * the test's own session bus. Each call is wrapped in AnswerOf, whose answer is checked for
 * presence before its status and secret are read. SecretServiceClient reads, counts, locks and
 * restarts the store directly, so results are checked from outside the keychain too. QtTest runs
 * the slots in declaration order, and the locking slot has to come after all the others.
 */
#include "KeychainAnswer.h"
#include "SecretServiceClient.h"
#include "platform/keychain/SystemKeychain.h"

#include <QUuid>

// The keychain against a real gnome-keyring on the test's own private session bus.
class SystemKeychainTest : public QObject {
    Q_OBJECT

private slots:
    void missingKeyReadsAsNotFound();
    void writtenSecretReadsBackUntilDeleted_data();
    void writtenSecretReadsBackUntilDeleted();
    void secretsAreKeptApartByKeyAndService();
    void lockedKeyringReadsAsNotFoundAndKeepsTheSecret();

private:
    // A fresh UUID for each call keeps the slots apart from each other and from items left by
    // earlier runs.
    static QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    // One keychain under its default service is shared by all slots; it has to differ from
    // "SomeOtherProgram" for the separation test to mean anything.
    SystemKeychain m_keychain;
};

void SystemKeychainTest::missingKeyReadsAsNotFound()
{
    const auto read = AnswerOf([&](auto done) { m_keychain.ReadSecret(newKey(), done); });
    QVERIFY(read);
    QCOMPARE(read->status, KeychainStatus::NotFound);
    QVERIFY(read->secret.isEmpty());

    // Deleting a key that was never stored reports Done, not NotFound, so delete can be repeated.
    const auto removed = AnswerOf([&](auto done) { m_keychain.DeleteSecret(newKey(), done); });
    QVERIFY(removed);
    QCOMPARE(removed->status, KeychainStatus::Done);
}

void SystemKeychainTest::writtenSecretReadsBackUntilDeleted_data()
{
    QTest::addColumn<QString>("secret");
    QTest::newRow("plain") << QStringLiteral("hunter2");
    QTest::newRow("spaces at both ends") << QStringLiteral("  pass word  ");
    // The code points take two, three and four UTF-8 bytes; the last lies outside 16 bits, so
    // QString holds it as a surrogate pair.
    QTest::newRow("beyond one byte") << QStringLiteral("p\u00e4ss \u20ac \U0001F511");
    QTest::newRow("CR LF and quotes") << QStringLiteral("a\r\nb\"c'<d>");
    // Even an empty secret has to become a stored item: StoredSecret returns an optional, and it
    // equals the secret only when it holds a value.
    QTest::newRow("empty") << QString();
}

void SystemKeychainTest::writtenSecretReadsBackUntilDeleted()
{
    QFETCH(QString, secret);
    const QString key = newKey();
    const auto written = AnswerOf([&](auto done) { m_keychain.WriteSecret(key, secret, done); });
    QVERIFY(written);
    QCOMPARE(written->status, KeychainStatus::Done);

    const auto read = AnswerOf([&](auto done) { m_keychain.ReadSecret(key, done); });
    QVERIFY(read);
    QCOMPARE(read->status, KeychainStatus::Done);
    QCOMPARE(read->secret, secret);
    // Reading the store directly, past SystemKeychain, shows the secret really reached the daemon.
    QCOMPARE(SecretServiceClient::StoredSecret(key), secret);

    const auto removed = AnswerOf([&](auto done) { m_keychain.DeleteSecret(key, done); });
    QVERIFY(removed);
    QCOMPARE(removed->status, KeychainStatus::Done);
    const auto gone = AnswerOf([&](auto done) { m_keychain.ReadSecret(key, done); });
    QVERIFY(gone);
    QCOMPARE(gone->status, KeychainStatus::NotFound);
}

void SystemKeychainTest::secretsAreKeptApartByKeyAndService()
{
    SystemKeychain otherProgram(QStringLiteral("SomeOtherProgram"));
    const QString key = newKey();
    const QString otherKey = newKey();
    // All three writes happen before any read. If items were told apart by key alone, "theirs"
    // would overwrite "ours".
    QCOMPARE(AnswerOf([&](auto done) { m_keychain.WriteSecret(key, QStringLiteral("ours"), done); })->status,
             KeychainStatus::Done);
    QCOMPARE(AnswerOf([&](auto done) { m_keychain.WriteSecret(otherKey, QStringLiteral("other"), done); })->status,
             KeychainStatus::Done);
    QCOMPARE(AnswerOf([&](auto done) { otherProgram.WriteSecret(key, QStringLiteral("theirs"), done); })->status,
             KeychainStatus::Done);

    QCOMPARE(AnswerOf([&](auto done) { m_keychain.ReadSecret(key, done); })->secret, QStringLiteral("ours"));
    QCOMPARE(AnswerOf([&](auto done) { m_keychain.ReadSecret(otherKey, done); })->secret, QStringLiteral("other"));
    QCOMPARE(AnswerOf([&](auto done) { otherProgram.ReadSecret(key, done); })->secret, QStringLiteral("theirs"));
}

// Runs last: it leaves the keyring locked until the daemon is replaced.
void SystemKeychainTest::lockedKeyringReadsAsNotFoundAndKeepsTheSecret()
{
    const QString key = newKey();
    QCOMPARE(AnswerOf([&](auto done) { m_keychain.WriteSecret(key, QStringLiteral("kept"), done); })->status,
             KeychainStatus::Done);

    QVERIFY(SecretServiceClient::LockKeyring());

    const auto read = AnswerOf([&](auto done) { m_keychain.ReadSecret(key, done); });
    QVERIFY(read);
    // A locked keyring reads like a missing key, with no secret.
    QCOMPARE(read->status, KeychainStatus::NotFound);
    // A store that is there but refuses is not "no keychain": the caller must not fall back to the file.
    const auto written = AnswerOf([&](auto done) { m_keychain.WriteSecret(key, QStringLiteral("over"), done); });
    QVERIFY(written);
    QCOMPARE(written->status, KeychainStatus::Failed);

    // Exactly one item under the key: the refused write neither replaced the item nor added a
    // second one.
    QCOMPARE(SecretServiceClient::ItemCount(key), 1);
    QVERIFY(SecretServiceClient::RestartUnlocked());
    // The new daemon takes the bus name over a moment after the starter returns.
    QVERIFY(QTest::qWaitFor([&] { return SecretServiceClient::StoredSecret(key).has_value(); }, 10000));
    // The first value survived both the lock and the refused overwrite.
    QCOMPARE(SecretServiceClient::StoredSecret(key), QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(SystemKeychainTest)
#include "tst_system_keychain.moc"
