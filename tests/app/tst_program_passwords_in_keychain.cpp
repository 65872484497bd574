/*
 * Runs the program against the session bus and keyring given in the test's environment, to check
 * where account and SMTP passwords end up. A project file in the older form, with the passwords
 * inside, must still let the program sign in. After a SIGTERM close it must come back in that same
 * form, with no credential key written. A legacy accounts.dat copied from the test data is
 * imported at start-up. Its passwords must then be found in the Secret Service under each
 * account's credential key and never in the saved file.
 */
#include "MarketplaceService.h"
#include "ProgramProcess.h"
#include "ProjectFixtures.h"
#include "SecretServiceClient.h"
#include "TestFiles.h"

#include <QLocale>
#include <QTest>

#include <csignal>

using namespace ProjectFixtures;

// The program as a process on the test's private session bus with a real gnome-keyring.
class ProgramPasswordsInKeychain : public QObject {
    Q_OBJECT

private slots:
    // An en_US default on the test side, matching the en_US.UTF-8 given to the program.
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void olderFileKeepsItsPasswordsThroughTheCloseWithoutAskingTheKeychain();
    void legacyImportPutsThePasswordsInTheKeychainAtOnce();
};

void ProgramPasswordsInKeychain::olderFileKeepsItsPasswordsThroughTheCloseWithoutAskingTheKeychain()
{
    MarketplaceService service;
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // The service knows login1, login2 and so on, each with the matching entry of kPasswords, so a
    // sign-in succeeds only with that exact password.
    for (int i = 0; i < kPasswords.size(); ++i) {
        service.setAccount({QStringLiteral("login%1").arg(i + 1), kPasswords[i]});
    }
    QStringList signedIn;
    // Each successful sign-in is appended in the order the service reports it.
    connect(&service, &MarketplaceService::signedIn, this, [&signedIn](const QString& nick) { signedIn << nick; });

    ProgramProcess program;
    // The test's own session bus address is passed on, so the program talks to the same keyring
    // the test queries afterwards.
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                 qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    for (const QString& mapping : service.connectToTexts()) {
        program.addConnectTo(mapping);
    }
    program.addArguments({QStringLiteral("--extra-ca"), service.caFile()});
    const QString projectFile = program.dataFile(QStringLiteral("accts.dat"));
    QVERIFY(WriteOlderProjectFile(projectFile));
    // The fixture is confirmed to be in the older form before the run, so the same check after the
    // close means the close kept that form.
    QVERIFY(HoldsOlderForm(readFile(projectFile)));

    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    // The service accepts only the right password: the older file's one reached the monitor.
    QVERIFY2(program.waitFor([&signedIn] { return !signedIn.isEmpty(); }, 30000), program.standardError().constData());
    QCOMPARE(signedIn.first(), QStringLiteral("login1"));
    QCOMPARE(program.stopWith(SIGTERM), 0);

    // The close asks nothing of the keychain, so no keyring prompt can hold it: the passwords stay in the file in
    // its older form until the user next saves an account or the SMTP settings.
    const QByteArray bytes = readFile(projectFile);
    QVERIFY2(HoldsOlderForm(bytes), bytes.constData());
    QVERIFY2(!bytes.contains("CredentialKey"), bytes.constData());
    TallivoxProject saved;
    QVERIFY(saved.LoadFromXML(projectFile));
    QCOMPARE(saved.Accounts().Count(), kPasswords.size());
    for (int position = 1; position <= saved.Accounts().Count(); ++position) {
        QCOMPARE(saved.Accounts().Items(position)->AccountPassword(), kPasswords[position - 1]);
    }
    QCOMPARE(saved.SMTPPW(), kSmtpPassword);
}

void ProgramPasswordsInKeychain::legacyImportPutsThePasswordsInTheKeychainAtOnce()
{
    ProgramProcess program;
    program.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                 qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    const QString fixture = qEnvironmentVariable("TALLIVOX_TEST_DATA") + QStringLiteral("/legacy/two-records.dat");
    // The legacy fixture goes in as accounts.dat; the import must write accts.dat and remove
    // accounts.dat.
    QVERIFY(QFile::copy(fixture, program.dataFile(QStringLiteral("accounts.dat"))));
    // The passwords of the fixture's two records, in order; the second holds a space.
    const QStringList passwords = {QStringLiteral("pass1"), QStringLiteral("pass 2")};

    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    // The import is saved during start-up, before the window shows.
    const QString projectFile = program.dataFile(QStringLiteral("accts.dat"));
    QVERIFY(!QFile::exists(program.dataFile(QStringLiteral("accounts.dat"))));
    const QByteArray bytes = readFile(projectFile);
    QVERIFY(!bytes.isEmpty());
    // Neither account password nor the SMTP password "pw smtp" may appear in the bytes written at
    // start-up.
    QVERIFY2(HoldsNoSecret(bytes, passwords) && !bytes.contains("pw smtp"), bytes.constData());
    QCOMPARE(program.stopWith(SIGTERM), 0);

    TallivoxProject saved;
    // The load result is not checked here; the count comparison that follows fails if nothing was
    // read.
    saved.LoadFromXML(projectFile);
    QCOMPARE(saved.Accounts().Count(), passwords.size());
    for (int position = 1; position <= saved.Accounts().Count(); ++position) {
        // Each account's password is looked up in the Secret Service by the credential key saved
        // in the file.
        QCOMPARE(SecretServiceClient::StoredSecret(saved.Accounts().Items(position)->CredentialKey()),
                 passwords[position - 1]);
    }
    QVERIFY(HoldsNoSecret(readFile(projectFile), passwords));
}

QTEST_GUILESS_MAIN(ProgramPasswordsInKeychain)
#include "tst_program_passwords_in_keychain.moc"
