/*
 * Starts the program with no session bus on a project file in the older form. Start-up must finish
 * before ProjectSecrets::kDefaultWait runs out. The close must leave the file in its older form
 * and readable neither by group nor by others. Every account password and the SMTP password must
 * then load back unchanged.
 */
#include "ProgramProcess.h"
#include "ProjectFixtures.h"
#include "TestFiles.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTest>

#include <csignal>

using namespace ProjectFixtures;

// The program as a process without any session bus, as ProgramProcess starts it.
class ProgramPasswordsWithoutKeychain : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void startsAtOnceAndKeepsThePasswordsInTheFile();
};

void ProgramPasswordsWithoutKeychain::startsAtOnceAndKeepsThePasswordsInTheFile()
{
    ProgramProcess program;
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    const QString projectFile = program.dataFile(QStringLiteral("accts.dat"));
    // The older form keeps the passwords inside the file, which is what the checks after the close
    // compare against.
    QVERIFY(WriteOlderProjectFile(projectFile));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    // No keychain answers at once: the start does not sit out the wait meant for a slow one.
    QVERIFY2(clock.elapsed() < ProjectSecrets::kDefaultWait.count(), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(program.stopWith(SIGTERM), 0);

    QVERIFY(HoldsOlderForm(readFile(projectFile)));
    // Masking with the group and other read bits must leave nothing: the file holding plain
    // passwords is not readable beyond its owner.
    QCOMPARE(QFile::permissions(projectFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    TallivoxProject saved;
    saved.LoadFromXML(projectFile);
    QCOMPARE(saved.Accounts().Count(), kPasswords.size());
    for (int position = 1; position <= saved.Accounts().Count(); ++position) {
        // Items counts from 1, so position p holds kPasswords[p - 1].
        QCOMPARE(saved.Accounts().Items(position)->AccountPassword(), kPasswords[position - 1]);
    }
    QCOMPARE(saved.SMTPPW(), kSmtpPassword);
}

QTEST_GUILESS_MAIN(ProgramPasswordsWithoutKeychain)
#include "tst_program_passwords_without_keychain.moc"
