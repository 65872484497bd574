// `tallivox --demo` as a user starts it, from a fresh home: the local marketplace comes up as a child, the three
// sample accounts are read (the one with the wrong password refused), the sale that came in meanwhile is mailed
// into the demo's outbox, and everything the demo writes stays in its folder. The child ends with the program.

#include "ProgramProcess.h"
#include "TestFiles.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <csignal>

namespace {

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    return files;
}

QStringList emlFiles(const QString& folder)
{
    return QDir(folder + QStringLiteral("/outbox")).entryList({QStringLiteral("*.eml")}, QDir::Files);
}

} // namespace

class DemoProgramTest : public QObject {
    Q_OBJECT

private slots:
    void theDemoRunsFromAFreshHomeAndKeepsToItsFolder()
    {
        ProgramProcess program;
        program.leaveDataFolderToProgram();
        program.addArguments({QStringLiteral("--demo")});
        program.environment().insert(QStringLiteral("TALLIVOX_MARKETPLACE_TRACE"), QStringLiteral("1"));
        QVERIFY(program.start());
        QVERIFY2(program.waitUntilReady(40000), program.standardError().constData());
        const QString demo = program.homeDir() + QStringLiteral("/.local/share/Tallivox/demo");

        // The first account's sale that came in since its last reading: one e-mail, into the outbox.
        QVERIFY2(program.waitFor([&] { return !emlFiles(demo).isEmpty(); }, 30000),
                 program.standardError().constData());
        const QByteArray mail = readFile(demo + QStringLiteral("/outbox/") + emlFiles(demo).first());
        QVERIFY2(mail.contains("\r\nTo: you@example.com\r\n"), mail.constData());
        QVERIFY(mail.endsWith("\r\n\r\nDaily Sales: $57.90\r\n"));
        // The third account's sign-in comes after the second one's page was read.
        QVERIFY2(
            program.waitFor([&] { return program.standardError().contains("marketplace: refused recipeclub"); }, 30000),
            program.standardError().constData());

        QCOMPARE(program.stopWith(SIGTERM, 60000), 0);

        // The demo's project: three accounts, a refresh every minute, sound and mail on, and the two accounts with
        // the right password read. The third waits behind its refusal box.
        TallivoxProject saved;
        QVERIFY(saved.LoadFromXML(demo + QStringLiteral("/accts.dat")));
        QCOMPARE(saved.CheckInterval(), 1);
        QVERIFY(saved.PlaySound());
        QVERIFY(saved.EnableEmail());
        QCOMPARE(saved.Accounts().Count(), 3);
        QCOMPARE(saved.Accounts().Items(1)->LastDaySales(), 57.90);
        QCOMPARE(saved.Accounts().Items(2)->LastDaySales(), 141.00);
        QCOMPARE(saved.Accounts().Items(3)->LastDaySales(), 0.0);
        // The passwords are in the demo's own file, in its file-only form: no keychain was asked.
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(!saved.Accounts().Items(i)->AccountPassword().isEmpty());
            QVERIFY(saved.Accounts().Items(i)->CredentialKey().isEmpty());
        }

        // Nothing outside the demo folder but the test's own ready file; the marketplace's temporary certificates
        // went with it when it ended.
        for (const QString& file : filesUnder(program.homeDir())) {
            QVERIFY2(file == QStringLiteral(".ready") || file.startsWith(QStringLiteral(".local/share/Tallivox/demo/")),
                     qPrintable(file));
        }
        QVERIFY(filesUnder(demo + QStringLiteral("/tmp")).isEmpty());
        QVERIFY(filesUnder(program.dataDir()).isEmpty());
    }

    void theDemoKeepsToTheGivenDataFolder()
    {
        ProgramProcess program;
        program.addArguments({QStringLiteral("--demo")});
        QVERIFY(program.start());
        QVERIFY2(program.waitUntilReady(40000), program.standardError().constData());
        QVERIFY(program.waitFor([&] { return !emlFiles(program.dataDir()).isEmpty(); }, 30000));
        QCOMPARE(program.stopWith(SIGTERM, 60000), 0);
        QVERIFY(QFile::exists(program.dataFile(QStringLiteral("accts.dat"))));
        QCOMPARE(filesUnder(program.homeDir()), QStringList{QStringLiteral(".ready")});
    }
};

QTEST_GUILESS_MAIN(DemoProgramTest)
#include "tst_demo_program.moc"
