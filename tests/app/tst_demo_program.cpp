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
        QVERIFY2(mail.endsWith("\r\n\r\nDaily Sales: $57.90\r\nGarden Guides: +$47.00 new sales (your share)\r\n"),
                 mail.constData());
        // The third account's sign-in comes after the second one's page was read.
        QVERIFY2(
            program.waitFor([&] { return program.standardError().contains("marketplace: refused recipeclub"); }, 30000),
            program.standardError().constData());

        QCOMPARE(program.stopWith(SIGTERM, 60000), 0);

        // The demo's project: four accounts (the last read through the API), a refresh every minute, sound and mail on,
        // and the two accounts with the right password read. The third waits behind its refusal box.
        TallivoxProject saved;
        QVERIFY(saved.LoadFromXML(demo + QStringLiteral("/accts.dat")));
        QCOMPARE(saved.CheckInterval(), 1);
        QVERIFY(saved.PlaySound());
        QVERIFY(saved.EnableEmail());
        QCOMPARE(saved.Accounts().Count(), 4);
        QCOMPARE(saved.Accounts().Items(1)->LastDaySales(), 57.90);
        QCOMPARE(saved.Accounts().Items(2)->LastDaySales(), 141.00);
        QCOMPARE(saved.Accounts().Items(3)->LastDaySales(), 0.0);
        // The passwords are in the demo's own file, in its file-only form: no keychain was asked.
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(!saved.Accounts().Items(i)->AccountPassword().isEmpty());
            QVERIFY(saved.Accounts().Items(i)->CredentialKey().isEmpty());
        }
        // The fourth is read through the API, its key in the demo's file too.
        QVERIFY(saved.Accounts().Items(4)->AccountApiKey().startsWith(QStringLiteral("API-DEMO")));
        QVERIFY(saved.Accounts().Items(4)->ApiCredentialKey().isEmpty());

        // Nothing outside the demo folder but the test's own ready file; the marketplace's temporary certificates
        // went with it when it ended.
        for (const QString& file : filesUnder(program.homeDir())) {
            QVERIFY2(file == QStringLiteral(".ready") || file.startsWith(QStringLiteral(".local/share/Tallivox/demo/")),
                     qPrintable(file));
        }
        QVERIFY(filesUnder(demo + QStringLiteral("/tmp")).isEmpty());
        QVERIFY(filesUnder(program.dataDir()).isEmpty());
    }

    // The demo's marketplace goes on from the figures the last run saved. Started afresh at its sample figures, its
    // pay periods would fall below what the project saw, and the history would count a new pay period at every start.
    void aRestartGoesOnFromTheSavedFigures()
    {
        const QByteArray thirdSignIn = "marketplace: refused recipeclub";
        ProgramProcess first;
        first.addArguments({QStringLiteral("--demo")});
        first.environment().insert(QStringLiteral("TALLIVOX_MARKETPLACE_TRACE"), QStringLiteral("1"));
        QVERIFY(first.start());
        QVERIFY2(first.waitUntilReady(40000), first.standardError().constData());
        QVERIFY2(first.waitFor([&] { return first.standardError().contains(thirdSignIn); }, 30000),
                 first.standardError().constData());
        QCOMPARE(first.stopWith(SIGTERM, 60000), 0);

        // As if the first run had seen sales come in: the marketplace must not start below these.
        const QString projectFile = first.dataFile(QStringLiteral("accts.dat"));
        TallivoxProject grown;
        QVERIFY(grown.LoadFromXML(projectFile));
        grown.Accounts().Items(1)->setLastPeriodSales(2000.25);
        grown.Accounts().Items(1)->setLastDaySales(80.10);
        QVERIFY(grown.SaveToXML(projectFile));
        const QStringList mails = emlFiles(first.dataDir());

        ProgramProcess second;
        second.runBeside(first);
        second.addArguments({QStringLiteral("--demo")});
        second.environment().insert(QStringLiteral("TALLIVOX_MARKETPLACE_TRACE"), QStringLiteral("1"));
        QVERIFY(second.start());
        QVERIFY2(second.waitUntilReady(40000), second.standardError().constData());
        QVERIFY2(second.waitFor([&] { return second.standardError().contains(thirdSignIn); }, 30000),
                 second.standardError().constData());
        QCOMPARE(second.stopWith(SIGTERM, 60000), 0);

        TallivoxProject saved;
        QVERIFY(saved.LoadFromXML(projectFile));
        QCOMPARE(saved.Accounts().Items(1)->LastPeriodSales(), 2000.25);
        QCOMPARE(saved.Accounts().Items(1)->LastDaySales(), 80.10);
        QCOMPARE(emlFiles(second.dataDir()), mails);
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
