/*
 * Starts the built program on a data folder in several states and checks which files start-up
 * reads and writes, and what SIGTERM saves. With no files, the close saves a new project with a
 * check interval of 30, readable only by its owner. A legacy accounts.dat is imported into
 * accts.dat at start-up, replacing any project there, and then removed. A damaged one is moved to
 * accounts.dat.bad and leaves the existing project as it was. A truncated accts.dat is moved to
 * accts.dat.bad, and the close saves an empty project.
 */
#include "AccountFixtures.h"
#include "TestFiles.h"
#include "model/TallivoxProject.h"
#include "model/TextEncoding.h"

#include "ProgramProcess.h"

#include <QFile>
#include <QLocale>
#include <QTest>

#include <csignal>

// The program itself, started on a data folder: which files start-up reads and writes, and what a signal saves.
class StartupAndShutdown : public QObject {
    Q_OBJECT

private slots:
    // The C locale on the test side, matching the C.UTF-8 that startInC gives the program.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void neitherFileStartsANewProjectAndTheCloseSavesIt();
    void legacyFileIsTakenOverOnce_data();
    void legacyFileIsTakenOverOnce();
    void damagedLegacyFileLosesNothing();
    void truncatedProjectFileLosesNothing();
};

namespace {

// A failed QVERIFY here returns from this helper only; the calling test records the failure but
// carries on to its next line.
void startInC(ProgramProcess& program)
{
    program.environment().insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    program.environment().insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
}

QByteArray legacyFile()
{
    // The test expects the import to give the nicks "first" and "second" and a check interval of
    // 15, all of which appear in this list.
    const QStringList lines{"15",         "True",   "False", "True", "mail.test", "2525", "user", "pw", "Subject",
                            "Me <m@x.y>", "l1",     "first", "p1",   "50",        "",     "1.5",  "20", "a@b.c",
                            "l2",         "second", "p2",    "100",  "",          "0",    "0",    ""};
    // The lines are joined with CRLF, passed through EncodeText and end with one more CRLF.
    return EncodeText(lines.join(QStringLiteral("\r\n"))).toLatin1() + "\r\n";
}

// Gives "<unreadable>" as the only entry when the file will not load, so a comparison shows that
// failure rather than an empty list; checkInterval is filled only when a pointer is given.
QStringList nicksIn(const QString& fileName, int* checkInterval = nullptr)
{
    TallivoxProject project;
    if (!project.LoadFromXML(fileName)) {
        return {QStringLiteral("<unreadable>")};
    }
    if (checkInterval != nullptr) {
        *checkInterval = project.CheckInterval();
    }
    return Nicks(project.Accounts());
}

} // namespace

void StartupAndShutdown::neitherFileStartsANewProjectAndTheCloseSavesIt()
{
    ProgramProcess program;
    startInC(program);
    // With no project file, start-up writes none; only the close creates it.
    QVERIFY(!QFile::exists(program.dataFile(QStringLiteral("accts.dat"))));
    QCOMPARE(program.stopWith(SIGTERM), 0);

    int checkInterval = 0;
    QCOMPARE(nicksIn(program.dataFile(QStringLiteral("accts.dat")), &checkInterval), QStringList());
    QCOMPARE(checkInterval, 30);
    // 0x7077 selects the owner, group and other bits of QFileDevice and leaves out the user bits,
    // so only the owner's read and write may remain.
    const QFileDevice::Permissions visible(0x7077);
    QCOMPARE(QFile::permissions(program.dataFile(QStringLiteral("accts.dat"))) & visible,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void StartupAndShutdown::legacyFileIsTakenOverOnce_data()
{
    QTest::addColumn<bool>("withProjectFile");
    QTest::newRow("only accounts.dat") << false;
    QTest::newRow("both files") << true;
}

void StartupAndShutdown::legacyFileIsTakenOverOnce()
{
    QFETCH(bool, withProjectFile);
    ProgramProcess program;
    writeFile(program.dataFile(QStringLiteral("accounts.dat")), legacyFile());
    if (withProjectFile) {
        writeFile(program.dataFile(QStringLiteral("accts.dat")), PreviousProjectFile(program.dataDir()));
    }
    startInC(program);

    const QStringList imported{"first", "second"};
    QVERIFY(!QFile::exists(program.dataFile(QStringLiteral("accounts.dat"))));
    int checkInterval = 0;
    // The imported nicks and interval 15 replace the previous project even when accts.dat already
    // existed.
    QCOMPARE(nicksIn(program.dataFile(QStringLiteral("accts.dat")), &checkInterval), imported);
    QCOMPARE(checkInterval, 15);

    QCOMPARE(program.stopWith(SIGTERM), 0);
    checkInterval = 0;
    QCOMPARE(nicksIn(program.dataFile(QStringLiteral("accts.dat")), &checkInterval), imported);
    QCOMPARE(checkInterval, 15);
    // A good legacy file is removed, not set aside as .bad.
    QVERIFY(!QFile::exists(program.dataFile(QStringLiteral("accounts.dat.bad"))));
}

void StartupAndShutdown::damagedLegacyFileLosesNothing()
{
    ProgramProcess program;
    // The first 200 bytes plus stray text make a legacy file that cannot be imported.
    const QByteArray damaged = legacyFile().left(200) + "#garbage#";
    const QByteArray previous = PreviousProjectFile(program.dataDir());
    writeFile(program.dataFile(QStringLiteral("accounts.dat")), damaged);
    writeFile(program.dataFile(QStringLiteral("accts.dat")), previous);
    startInC(program);

    QVERIFY(!QFile::exists(program.dataFile(QStringLiteral("accounts.dat"))));
    QCOMPARE(readFile(program.dataFile(QStringLiteral("accounts.dat.bad"))), damaged);
    QCOMPARE(readFile(program.dataFile(QStringLiteral("accts.dat"))), previous);

    // The message about the file is open; a signal still ends the program and saves.
    QCOMPARE(program.stopWith(SIGTERM), 0);
    int checkInterval = 0;
    QCOMPARE(nicksIn(program.dataFile(QStringLiteral("accts.dat")), &checkInterval), QStringList{"previous"});
    // "previous" and 10 come from PreviousProjectFile, so the close saved the old project rather
    // than a partial import.
    QCOMPARE(checkInterval, 10);
    QCOMPARE(readFile(program.dataFile(QStringLiteral("accounts.dat.bad"))), damaged);
}

void StartupAndShutdown::truncatedProjectFileLosesNothing()
{
    ProgramProcess program;
    const QByteArray whole = PreviousProjectFile(program.dataDir());
    // Cutting the last 40 bytes leaves a project file that does not load.
    const QByteArray truncated = whole.left(whole.size() - 40);
    writeFile(program.dataFile(QStringLiteral("accts.dat")), truncated);
    startInC(program);

    QCOMPARE(readFile(program.dataFile(QStringLiteral("accts.dat.bad"))), truncated);
    QCOMPARE(program.stopWith(SIGTERM), 0);
    // The close saves a new empty project, and the .bad copy keeps the truncated bytes.
    QCOMPARE(nicksIn(program.dataFile(QStringLiteral("accts.dat"))), QStringList());
    QCOMPARE(readFile(program.dataFile(QStringLiteral("accts.dat.bad"))), truncated);
}

QTEST_GUILESS_MAIN(StartupAndShutdown)
#include "tst_startup_and_shutdown.moc"
