#include "ProgramProcess.h"
#include "TestFiles.h"
#include "model/TallivoxProject.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

// The close save meeting real faults: a folder that turns read-only, a full disk, a kill at the moment the new file
// replaces the old. In each the project file already there stays whole, and the program still ends.
class FaultsAtClose : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void folderTurnedReadOnlyKeepsTheOldFile();
    void fullDiskKeepsTheOldFile();
    void killAtTheCommitLeavesTheOldFileWhole();
};

namespace {

const QString kProjectFile = QStringLiteral("accts.dat");

// A project file of `count` accounts, big enough that a save cannot slip under a small file size limit.
QByteArray projectFileOf(int count, const QString& folder)
{
    TallivoxProject project;
    for (int i = 0; i < count; ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(QStringLiteral("account %1").arg(i));
        project.Accounts().Add(account);
    }
    const QString scratch = folder + QStringLiteral("/scratch.xml");
    project.SaveToXML(scratch);
    const QByteArray content = readFile(scratch);
    QFile::remove(scratch);
    return content;
}

// Runs a helper command; what it said when it failed goes to `said`.
bool runs(const QStringList& command, QByteArray* said = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    const bool ok =
        process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (said != nullptr) {
        *said = process.readAll();
    }
    return ok;
}

// The close is asked for; its save fails and says so; the box it shows is ended by a second request, as a session
// that is ending would do.
void closeWithFailingSave(ProgramProcess& program)
{
    ::kill(pid_t(program.pid()), SIGTERM);
    QVERIFY2(program.waitFor([&] { return program.standardError().contains("could not be saved"); }, 20000),
             program.standardError().constData());
    QVERIFY2(program.standardError().contains(kProjectFile.toUtf8()), program.standardError().constData());
    QCOMPARE(program.stopWith(SIGTERM, 10000), 0);
}

} // namespace

void FaultsAtClose::folderTurnedReadOnlyKeepsTheOldFile()
{
    if (!runs({QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("true")})) {
        QSKIP("no private mount namespace here (needs root or user namespaces)");
    }
    ProgramProcess program;
    const QByteArray old = projectFileOf(3, program.homeDir());
    writeFile(program.dataFile(kProjectFile), old);
    // In a mount namespace of the program's own, a read-only binding of the data folder is laid over it once the
    // program runs, for the program alone (root writes through mere permissions). A remount of the folder itself
    // would be refused while the program holds its lock file open there.
    program.setWrapper(
        {QStringLiteral("unshare"), QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private")});
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    QByteArray said;
    QVERIFY2(runs({QStringLiteral("nsenter"), QStringLiteral("-t"), QString::number(program.pid()),
                   QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                   QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\""), program.dataDir()},
                  &said),
             said.constData());

    closeWithFailingSave(program);
    QVERIFY2(program.standardError().contains("not writable"), program.standardError().constData());
    QCOMPARE(readFile(program.dataFile(kProjectFile)), old);
}

void FaultsAtClose::fullDiskKeepsTheOldFile()
{
    ProgramProcess program;
    const QByteArray old = projectFileOf(200, program.homeDir());
    writeFile(program.dataFile(kProjectFile), old);
    program.setFileSizeLimit(4096);
    QVERIFY(old.size() > 4096);
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());

    closeWithFailingSave(program);
    QCOMPARE(readFile(program.dataFile(kProjectFile)), old);
}

void FaultsAtClose::killAtTheCommitLeavesTheOldFileWhole()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        QSKIP("strace is not installed");
    }
    ProgramProcess program;
    const QByteArray old = projectFileOf(50, program.homeDir());
    writeFile(program.dataFile(kProjectFile), old);
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());

    // The save's commit is the rename of the finished temporary file over the project file: killed right there.
    QProcess tracer;
    tracer.setProcessChannelMode(QProcess::MergedChannels);
    tracer.start(strace, {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-e"),
                          QStringLiteral("trace=rename,renameat,renameat2"), QStringLiteral("-e"),
                          QStringLiteral("inject=rename,renameat,renameat2:signal=KILL"), QStringLiteral("-p"),
                          QString::number(program.pid())});
    QVERIFY(tracer.waitForStarted(10000));
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += tracer.readAll();
            return said.contains("attached") || tracer.state() == QProcess::NotRunning;
        },
        10000));
    if (!said.contains("attached")) {
        QSKIP(qPrintable(QStringLiteral("strace cannot attach here: ") + QString::fromLocal8Bit(said)));
    }

    QCOMPARE(program.stopWith(SIGTERM, 20000), -1); // killed, not ended
    tracer.waitForFinished(10000);
    QCOMPARE(readFile(program.dataFile(kProjectFile)), old);
    // And the next start reads it as before.
    TallivoxProject reread;
    QVERIFY(reread.LoadFromXML(program.dataFile(kProjectFile)));
    QCOMPARE(reread.Accounts().Count(), 50);
}

QTEST_GUILESS_MAIN(FaultsAtClose)
#include "tst_faults_at_close.moc"
