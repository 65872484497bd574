/*
 * Runs the program as a child process on the test's session bus and checks the project file and
 * the keychain after it stops. The first test starts from a project file in the older form that
 * holds passwords. After SIGTERM it expects a file with no secrets, where each account's
 * credential key finds its password in the keychain. The second test copies a legacy accounts.dat
 * in and expects start-up alone to import it, delete the legacy file and save without the
 * passwords. Each password must then be in the keychain under its account's key.
 */
#include "ProgramProcess.h"
#include "ProjectFixtures.h"
#include "SecretServiceClient.h"

#include <QLocale>
#include <QTest>

#include <csignal>

using namespace ProjectFixtures;

// The program as a process on the test's private session bus with a real gnome-keyring.
class ProgramPasswordsInKeychain : public QObject {
    Q_OBJECT

private slots:
    // Each test starts with the en_US default locale.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void olderFileMovesIntoTheKeychainByTheSaveAtSigterm();
    void legacyImportPutsThePasswordsInTheKeychainAtOnce();
};

void ProgramPasswordsInKeychain::olderFileMovesIntoTheKeychainByTheSaveAtSigterm()
{
    ProgramProcess program;
    // Hands on this test's bus address, so the child uses the same keychain that
    // SecretServiceClient reads afterwards.
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                 qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    const QString projectFile = program.dataFile(QStringLiteral("accts.dat"));
    QVERIFY(WriteOlderProjectFile(projectFile));
    QVERIFY(HoldsOlderForm(ReadBytes(projectFile)));

    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    // The program has to exit with 0 after SIGTERM. The save that moves the passwords happens
    // during this stop.
    QCOMPARE(program.stopWith(SIGTERM), 0);

    const QByteArray bytes = ReadBytes(projectFile);
    QVERIFY2(HoldsNoSecret(bytes), bytes.constData());
    // The file names each secret's key; the keychain holds the secret under it.
    TallivoxProject saved;
    saved.LoadFromXML(projectFile);
    QCOMPARE(saved.Accounts().Count(), kPasswords.size());
    // Items counts from 1, so position 1 pairs with kPasswords[0].
    for (int position = 1; position <= saved.Accounts().Count(); ++position) {
        const QString key = saved.Accounts().Items(position)->CredentialKey();
        QVERIFY(!key.isEmpty());
        QCOMPARE(SecretServiceClient::StoredSecret(key), kPasswords[position - 1]);
    }
}

void ProgramPasswordsInKeychain::legacyImportPutsThePasswordsInTheKeychainAtOnce()
{
    ProgramProcess program;
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                 qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    const QString fixture = qEnvironmentVariable("TALLIVOX_TEST_DATA") + QStringLiteral("/legacy/two-records.dat");
    QVERIFY(QFile::copy(fixture, program.dataFile(QStringLiteral("accounts.dat"))));
    const QStringList passwords = {QStringLiteral("pass1"), QStringLiteral("pass 2")};

    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    // The import is saved during start-up, before the window shows.
    const QString projectFile = program.dataFile(QStringLiteral("accts.dat"));
    // Once the program is ready, the legacy file is already gone.
    QVERIFY(!QFile::exists(program.dataFile(QStringLiteral("accounts.dat"))));
    const QByteArray bytes = ReadBytes(projectFile);
    QVERIFY(!bytes.isEmpty());
    // The saved file must hold neither password nor the text "pw smtp".
    QVERIFY2(HoldsNoSecret(bytes, passwords) && !bytes.contains("pw smtp"), bytes.constData());
    QCOMPARE(program.stopWith(SIGTERM), 0);

    TallivoxProject saved;
    saved.LoadFromXML(projectFile);
    QCOMPARE(saved.Accounts().Count(), passwords.size());
    for (int position = 1; position <= saved.Accounts().Count(); ++position) {
        QCOMPARE(SecretServiceClient::StoredSecret(saved.Accounts().Items(position)->CredentialKey()),
                 passwords[position - 1]);
    }
    // The file saved at stop still holds no password.
    QVERIFY(HoldsNoSecret(ReadBytes(projectFile), passwords));
}

QTEST_GUILESS_MAIN(ProgramPasswordsInKeychain)
#include "tst_program_passwords_in_keychain.moc"
