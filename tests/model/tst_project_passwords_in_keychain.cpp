/*
 * Checks that a project keeps its account passwords, SMTP password and API keys in the session's
 * Secret Service keyring rather than in its file, and that the file and keyring stay consistent
 * across save, load, edit and failure. Most tests start from saveFilledProject, then load, change
 * and save again. Each test then compares three things: the passwords in the loaded project, the
 * bytes of the file, and the items read straight from the keyring through SecretServiceClient. Two
 * wrapper keychains sit between the project and the shared SystemKeychain: one spoils reads and
 * one records writes. Test order matters, because the locked-keyring test replaces the daemon and
 * must run last.
 */
#include "ProjectFixtures.h"
#include "SecretServiceClient.h"
#include "TestFiles.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"
#include "platform/keychain/SystemKeychain.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

using ProjectFixtures::kPasswords;
using ProjectFixtures::kSmtpPassword;

// Reads through the real keychain but makes every read end badly, as a keychain that fails or hangs does; writes
// and deletes go through, so that a wrong write or delete would show in the real store.
class ReadsFailKeychain final : public Keychain {
public:
    // answers picks the failure mode: true refuses every read, false never answers at all.
    ReadsFailKeychain(Keychain& real, bool answers) : m_real(real), m_answers(answers) {}

    // With answers false, done is never called, so the only way past this read is the project's
    // own wait.
    void ReadSecret(const QString&, Callback done) override
    {
        if (m_answers) {
            // done is posted through a zero-delay timer rather than called here, so the refusal
            // arrives later from the event loop, as a real store's answer would; the message text
            // is only a label.
            QTimer::singleShot(0, [done] { done({KeychainStatus::Failed, {}, QStringLiteral("refused")}); });
        }
    }
    // Writes reach the real keyring unchanged, so a save that wrongly overwrote stored secrets
    // after failed reads would show in the loops that read them back.
    void WriteSecret(const QString& key, const QString& secret, Callback done) override
    {
        m_real.WriteSecret(key, secret, std::move(done));
    }
    void DeleteSecret(const QString& key, Callback done) override { m_real.DeleteSecret(key, std::move(done)); }

private:
    // Not owned: the test's SystemKeychain must outlive the wrapper.
    Keychain& m_real;
    bool m_answers;
};

// Counts the writes that reach the real keychain.
class CountingKeychain final : public Keychain {
public:
    explicit CountingKeychain(Keychain& real) : m_real(real) {}

    // Every secret passed to WriteSecret, in call order with duplicates kept; keys are not
    // recorded.
    QStringList written;

    void ReadSecret(const QString& key, Callback done) override { m_real.ReadSecret(key, std::move(done)); }
    void WriteSecret(const QString& key, const QString& secret, Callback done) override
    {
        // The secret is recorded before forwarding, so a write counts even if the real store then
        // fails it.
        written << secret;
        m_real.WriteSecret(key, secret, std::move(done));
    }
    void DeleteSecret(const QString& key, Callback done) override { m_real.DeleteSecret(key, std::move(done)); }

private:
    Keychain& m_real;
};

// Account positions are 1-based, hence the loop from 1 through Count inclusive; an empty project
// gives an empty list, and a password that was never read comes back as an empty string.
QStringList passwordsOf(const TallivoxProject& project)
{
    QStringList passwords;
    for (int position = 1; position <= project.Accounts().Count(); ++position) {
        passwords << project.Accounts().Items(position)->AccountPassword();
    }
    return passwords;
}

} // namespace

// The project's passwords against a real gnome-keyring on the test's own private session bus.
class ProjectPasswordsInKeychain : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, so each test starts with the same default locale whatever
    // the machine's is.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void saveAndLoadGiveEveryPasswordBack();
    void removedAccountLosesOnlyItsOwnSecret();
    void saveWritesOnlyTheSecretsThatChanged();
    void olderFileWithEncodedPasswordsMovesIntoTheKeychain();
    void readThatFailsLeavesTheStoredSecrets_data();
    void readThatFailsLeavesTheStoredSecrets();
    void passwordsFetchedLaterKeepOneTypedMeanwhile();
    void fetchWithoutAnswerEndsAtItsWait();
    void accountsUnderOneKeyLoseNeitherPassword();
    void apiKeysGoToTheKeychainLikePasswords();
    // Last: it ends with the keyring daemon replaced, which this process's keychain cannot follow.
    void lockedKeyringKeepsEverySecretAndLosesNoNewOne();

private:
    // Every test uses this one file name, so saveFilledProject at the start of each test
    // overwrites what the previous test left.
    QString projectFile() const { return m_dir.filePath(QStringLiteral("accts.dat")); }
    void saveFilledProject();

    // Lives as long as the test object, so the directory and its file persist across all test
    // functions.
    QTemporaryDir m_dir;
    // The one real keychain all tests share; the wrapper keychains forward to it.
    SystemKeychain m_keychain;
};

// A failing QVERIFY here returns only from this helper; the calling test is marked failed but
// carries on with whatever file exists.
void ProjectPasswordsInKeychain::saveFilledProject()
{
    TallivoxProject project;
    project.setKeychain(&m_keychain);
    ProjectFixtures::FillProject(project);
    QVERIFY(project.SaveToXML(projectFile()));
    // Checked after the save: it confirms the save had a working keychain, without which the later
    // checks for a file free of secrets would fail.
    QVERIFY(project.Secrets().available());
}

void ProjectPasswordsInKeychain::saveAndLoadGiveEveryPasswordBack()
{
    saveFilledProject();
    const QByteArray bytes = readFile(projectFile());
    // The login may be written plain or encoded, and both are accepted, because only its presence
    // in the file matters here.
    QVERIFY(bytes.contains("login1") || bytes.contains(EncodeText(QStringLiteral("login1")).toUtf8()));
    // The file's bytes become the failure message, so a report shows exactly what leaked.
    QVERIFY2(ProjectFixtures::HoldsNoSecret(bytes, kPasswords), bytes.constData());

    TallivoxProject loaded;
    loaded.setKeychain(&m_keychain);
    loaded.LoadFromXML(projectFile());
    QCOMPARE(passwordsOf(loaded), kPasswords);
    QCOMPARE(loaded.SMTPPW(), kSmtpPassword);
    // 0 unread means all four secrets, the three accounts' plus SMTP, were read at load.
    QCOMPARE(loaded.Secrets().unread(), 0);

    // Each account has a key of its own, and keeps it from save to save.
    QStringList keys;
    // The fixture has three accounts: position p pairs with kPasswords[p - 1].
    for (int position = 1; position <= 3; ++position) {
        const QString key = loaded.Accounts().Items(position)->CredentialKey();
        QVERIFY(!key.isEmpty() && !keys.contains(key));
        // Read straight from the keyring, bypassing the project, so the check does not rely on the
        // project's own reading.
        QCOMPARE(SecretServiceClient::StoredSecret(key), kPasswords[position - 1]);
        keys << key;
    }
    // The loaded project is saved again; the second load must give back the same keys gathered
    // above, position by position.
    QVERIFY(loaded.SaveToXML(projectFile()));
    TallivoxProject again;
    again.setKeychain(&m_keychain);
    again.LoadFromXML(projectFile());
    for (int position = 1; position <= 3; ++position) {
        QCOMPARE(again.Accounts().Items(position)->CredentialKey(), keys[position - 1]);
    }
    QCOMPARE(passwordsOf(again), kPasswords);
}

void ProjectPasswordsInKeychain::removedAccountLosesOnlyItsOwnSecret()
{
    saveFilledProject();
    TallivoxProject project;
    project.setKeychain(&m_keychain);
    project.LoadFromXML(projectFile());
    // The key is taken before removal, because after Remove(2) position 2 holds the former third
    // account.
    const QString removedKey = project.Accounts().Items(2)->CredentialKey();
    // Exactly one item before removal, so the 0 after the save proves a delete rather than an item
    // that never existed.
    QCOMPARE(SecretServiceClient::ItemCount(removedKey), 1);
    project.Accounts().Remove(2);
    QVERIFY(project.SaveToXML(projectFile()));

    QCOMPARE(SecretServiceClient::ItemCount(removedKey), 0);
    TallivoxProject loaded;
    loaded.setKeychain(&m_keychain);
    loaded.LoadFromXML(projectFile());
    // After removal the remaining accounts are the first and the third, so their passwords are
    // kPasswords[0] and kPasswords[2].
    QCOMPARE(passwordsOf(loaded), (QStringList{kPasswords[0], kPasswords[2]}));
    QCOMPARE(loaded.SMTPPW(), kSmtpPassword);
}

void ProjectPasswordsInKeychain::saveWritesOnlyTheSecretsThatChanged()
{
    saveFilledProject();
    // The wrapper is installed after the fixture save, so the fixture's own writes are not
    // counted.
    CountingKeychain counting(m_keychain);
    TallivoxProject project;
    project.setKeychain(&counting);
    project.LoadFromXML(projectFile());
    QVERIFY(project.SaveToXML(projectFile()));
    // A save straight after a load writes nothing, because every loaded secret equals the stored
    // one.
    QCOMPARE(counting.written, QStringList());

    project.Accounts().Items(2)->setAccountPassword(QStringLiteral("changed-2"));
    QVERIFY(project.SaveToXML(projectFile()));
    // Only the changed password is written; since the previous save added nothing, the list holds
    // just this one entry.
    QCOMPARE(counting.written, QStringList{QStringLiteral("changed-2")});
    QCOMPARE(SecretServiceClient::StoredSecret(project.Accounts().Items(2)->CredentialKey()),
             QStringLiteral("changed-2"));
    // The file holds neither the old passwords nor the new one.
    QVERIFY(
        ProjectFixtures::HoldsNoSecret(readFile(projectFile()), kPasswords + QStringList{QStringLiteral("changed-2")}));
}

void ProjectPasswordsInKeychain::olderFileWithEncodedPasswordsMovesIntoTheKeychain()
{
    // A project without a keychain writes the older form: encoded account passwords, the SMTP password plain.
    TallivoxProject older;
    ProjectFixtures::FillProject(older);
    QVERIFY(older.SaveToXML(projectFile()));
    const QByteArray olderBytes = readFile(projectFile());
    // Account passwords appear in the file as EncodeText gives them, and the SMTP password appears
    // verbatim on the next line.
    QVERIFY(olderBytes.contains(EncodeText(kPasswords[0]).toUtf8()));
    QVERIFY(olderBytes.contains(kSmtpPassword.toUtf8()));

    TallivoxProject project;
    project.setKeychain(&m_keychain);
    project.LoadFromXML(projectFile());
    QCOMPARE(passwordsOf(project), kPasswords);
    QCOMPARE(project.SMTPPW(), kSmtpPassword);
    // 4 counts the three account passwords plus SMTP, all read from the file.
    QCOMPARE(project.PasswordsInFile(), 4);
    QVERIFY(project.SaveToXML(projectFile()));

    const QByteArray bytes = readFile(projectFile());
    QVERIFY2(ProjectFixtures::HoldsNoSecret(bytes, kPasswords), bytes.constData());
    for (int position = 1; position <= 3; ++position) {
        QCOMPARE(SecretServiceClient::StoredSecret(project.Accounts().Items(position)->CredentialKey()),
                 kPasswords[position - 1]);
    }
    TallivoxProject loaded;
    loaded.setKeychain(&m_keychain);
    loaded.LoadFromXML(projectFile());
    QCOMPARE(passwordsOf(loaded), kPasswords);
    QCOMPARE(loaded.SMTPPW(), kSmtpPassword);
    // After the migrating save, no password is read from the file any more.
    QCOMPARE(loaded.PasswordsInFile(), 0);
}

void ProjectPasswordsInKeychain::readThatFailsLeavesTheStoredSecrets_data()
{
    // One bool column: each row runs the test once, one per failure mode.
    QTest::addColumn<bool>("answers");
    QTest::newRow("keychain refuses the read") << true;
    QTest::newRow("keychain never answers") << false;
}

void ProjectPasswordsInKeychain::readThatFailsLeavesTheStoredSecrets()
{
    QFETCH(bool, answers);
    saveFilledProject();
    ReadsFailKeychain failing(m_keychain, answers);

    TallivoxProject project;
    // The second argument bounds how long the project waits on the keychain; in the silent row,
    // that wait is the only thing that ends the load.
    project.setKeychain(&failing, 500ms);
    project.LoadFromXML(projectFile());
    // Failed reads leave every password empty and count all four as unread.
    QCOMPARE(passwordsOf(project), (QStringList{QString(), QString(), QString()}));
    QVERIFY(project.SMTPPW().isEmpty());
    QCOMPARE(project.Secrets().unread(), 4);
    // The save after failed reads must not put empty passwords over the stored ones, and must not
    // move anything into the file; the loop below reads the keyring to prove the originals
    // survived.
    QVERIFY(project.SaveToXML(projectFile()));
    QVERIFY(ProjectFixtures::HoldsNoSecret(readFile(projectFile()), kPasswords));

    for (int position = 1; position <= 3; ++position) {
        QCOMPARE(SecretServiceClient::StoredSecret(project.Accounts().Items(position)->CredentialKey()),
                 kPasswords[position - 1]);
    }
    TallivoxProject loaded;
    loaded.setKeychain(&m_keychain);
    loaded.LoadFromXML(projectFile());
    QCOMPARE(passwordsOf(loaded), kPasswords);
    QCOMPARE(loaded.SMTPPW(), kSmtpPassword);
}

void ProjectPasswordsInKeychain::passwordsFetchedLaterKeepOneTypedMeanwhile()
{
    saveFilledProject();
    TallivoxProject project;
    project.setKeychain(&m_keychain);
    // Set before loading, so the load leaves all four secrets unknown and starts no fetch.
    project.setPasswordsFetchedLater();
    project.LoadFromXML(projectFile());
    QCOMPARE(project.UnknownPasswords(), 4);
    QVERIFY(!project.FetchingPasswords());

    QObject context;
    int fetched = 0;
    // The callback counts completions, and the test expects exactly one.
    project.FetchUnknownPasswords(&context, [&fetched] { ++fetched; });
    QVERIFY(project.FetchingPasswords());
    const QString typed = QStringLiteral("typed-Anew");
    // The password is typed while the fetch is under way; afterwards position 2 must keep the
    // typed value, not the stored kPasswords[1].
    project.Accounts().Items(2)->setAccountPassword(typed);
    // Waits up to 10 seconds while processing events, which is when the keychain's answers arrive.
    QTRY_COMPARE_WITH_TIMEOUT(fetched, 1, 10000);
    QCOMPARE(passwordsOf(project), (QStringList{kPasswords[0], typed, kPasswords[2]}));
    QCOMPARE(project.SMTPPW(), kSmtpPassword);
    // The typed password counts as known, so nothing is left unknown.
    QCOMPARE(project.UnknownPasswords(), 0);
    QVERIFY(!project.FetchingPasswords());
    QVERIFY(project.Secrets().available());
}

void ProjectPasswordsInKeychain::fetchWithoutAnswerEndsAtItsWait()
{
    saveFilledProject();
    ReadsFailKeychain silent(m_keychain, false);
    TallivoxProject project;
    // The silent reads are ended by this 300 ms wait.
    project.setKeychain(&silent, 300ms);
    project.setPasswordsFetchedLater();
    project.LoadFromXML(projectFile());

    QObject context;
    int fetched = 0;
    project.FetchUnknownPasswords(&context, [&fetched] { ++fetched; });
    // A second ask while the first is under way asks nothing more.
    project.FetchUnknownPasswords(&context, [&fetched] { fetched += 10; });
    // Exactly 1 proves the second callback never ran; had it run as well, fetched would be 11.
    QTRY_COMPARE_WITH_TIMEOUT(fetched, 1, 10000);
    QVERIFY(!project.FetchingPasswords());
    // The wait ended without answers, so all four secrets are still unknown and every password is
    // empty.
    QCOMPARE(project.UnknownPasswords(), 4);
    QCOMPARE(passwordsOf(project), (QStringList{QString(), QString(), QString()}));
}

void ProjectPasswordsInKeychain::accountsUnderOneKeyLoseNeitherPassword()
{
    saveFilledProject();
    TallivoxProject project;
    project.setKeychain(&m_keychain);
    project.LoadFromXML(projectFile());
    // A file edited by hand: the second account carries the first one's key. One entry cannot hold two passwords,
    // so the first goes to the keychain and the second stays in the file.
    const QString sharedKey = project.Accounts().Items(1)->CredentialKey();
    project.Accounts().Items(2)->setCredentialKey(sharedKey);
    QVERIFY(project.SaveToXML(projectFile()));
    // The shared key holds the first account's password, and the second's password is written into
    // the file in encoded form.
    QCOMPARE(SecretServiceClient::StoredSecret(sharedKey), kPasswords[0]);
    QVERIFY(readFile(projectFile()).contains(EncodeText(kPasswords[1]).toUtf8()));

    TallivoxProject loaded;
    loaded.setKeychain(&m_keychain);
    loaded.LoadFromXML(projectFile());
    // Both come back on load: the first from the keyring, the second from the file.
    QCOMPARE(passwordsOf(loaded), kPasswords);
}

void ProjectPasswordsInKeychain::apiKeysGoToTheKeychainLikePasswords()
{
    const QString apiKey = QStringLiteral("API-keychain0123456789");
    {
        // The scope ends this project before the file is read and loaded again.
        TallivoxProject project;
        project.setKeychain(&m_keychain);
        // The pointer is kept after Add, because ApiCredentialKey is only checked once the save
        // has run.
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(QStringLiteral("keyed"));
        account->setAccountLogin(QStringLiteral("keyednick"));
        account->setAccountApiKey(apiKey);
        project.Accounts().Add(account);
        QVERIFY(project.SaveToXML(projectFile()));
        // The save gives the account a keyring name for its API key.
        QVERIFY(!account->ApiCredentialKey().isEmpty());
        QCOMPARE(SecretServiceClient::StoredSecret(account->ApiCredentialKey()), apiKey);
    }
    const QByteArray bytes = readFile(projectFile());
    QVERIFY2(ProjectFixtures::HoldsNoSecret(bytes, {apiKey}), bytes.constData());

    // Read at load, or later without waiting: until then the account waits for it and is not read.
    TallivoxProject later;
    later.setKeychain(&m_keychain);
    later.setPasswordsFetchedLater();
    later.LoadFromXML(projectFile());
    const auto account = later.Accounts().Items(1);
    QVERIFY(account->UsesApi());
    // With fetching deferred, the API account's credentials stay unknown until
    // FetchUnknownPasswords completes.
    QVERIFY(!account->CredentialsKnown());
    bool fetched = false;
    // The test object serves as the callback's context.
    later.FetchUnknownPasswords(this, [&fetched] { fetched = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fetched, 10000);
    QCOMPARE(account->AccountApiKey(), apiKey);
    QVERIFY(account->CredentialsKnown());
    QCOMPARE(later.UnknownPasswords(), 0);

    // A key taken off the account leaves the keychain at the next save.
    const QString keychainName = account->ApiCredentialKey();
    account->setAccountApiKey(QString());
    QVERIFY(later.SaveToXML(projectFile()));
    // No value at all means the item was removed, not just emptied.
    QVERIFY(!SecretServiceClient::StoredSecret(keychainName).has_value());
}

void ProjectPasswordsInKeychain::lockedKeyringKeepsEverySecretAndLosesNoNewOne()
{
    saveFilledProject();
    // The keyring is locked after the fixture save, so the secrets are stored but can no longer be
    // read.
    QVERIFY(SecretServiceClient::LockKeyring());

    TallivoxProject project;
    project.setKeychain(&m_keychain);
    project.LoadFromXML(projectFile());
    // A locked keyring gives empty passwords and four unread, yet available() stays true, unlike a
    // session with no keychain at all.
    QCOMPARE(passwordsOf(project), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(project.Secrets().unread(), 4);
    QVERIFY(project.Secrets().available());
    // A password typed in meanwhile cannot go to the locked keyring: the file keeps it rather than lose it.
    const QString typed = QStringLiteral("typed-Anew");
    // The typed password goes on position 3, whose stored secret is kPasswords[2].
    project.Accounts().Items(3)->setAccountPassword(typed);
    QVERIFY(project.SaveToXML(projectFile()));
    const QByteArray bytes = readFile(projectFile());
    QVERIFY(ProjectFixtures::HoldsNoSecret(bytes, kPasswords));
    // The file holds the typed password, encoded, and none of the stored ones.
    QVERIFY(bytes.contains(EncodeText(typed).toUtf8()));

    QVERIFY(SecretServiceClient::RestartUnlocked());
    const QString firstKey = project.Accounts().Items(1)->CredentialKey();
    // Polls for up to 10 seconds until the restarted keyring answers for the first key.
    QVERIFY(QTest::qWaitFor([&] { return SecretServiceClient::StoredSecret(firstKey).has_value(); }, 10000));
    // The keyring still holds kPasswords[2] for position 3, so the typed password, kept in the
    // file, did not replace it.
    for (int position = 1; position <= 3; ++position) {
        QCOMPARE(SecretServiceClient::StoredSecret(project.Accounts().Items(position)->CredentialKey()),
                 kPasswords[position - 1]);
    }
}

// Provides main with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(ProjectPasswordsInKeychain)
#include "tst_project_passwords_in_keychain.moc"
