/*
 * Checks that one data folder has at most one running program. In-process, a first InstanceGuard
 * claims the folder and listens, and a later claim from another thread hands its arguments over
 * through handOverReceived instead of becoming first. The built program is then started twice
 * beside itself: the second exits 0, says its arguments are ignored, and leaves the folder
 * unchanged. A start with runBeside's second argument set runs alongside, and a lock file left by
 * a SIGKILL does not block the next start.
 */
#include "ProgramProcess.h"
#include "app/InstanceGuard.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <thread>

namespace {

// Every file of a folder with its size and time of change: what "touches no file" compares.
QStringList folderState(const QString& folder)
{
    // Each entry is name, size and change time in milliseconds, sorted by name, so two states
    // compare line by line; subfolders are not listed.
    QStringList state;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        state << QStringLiteral("%1 %2 %3")
                     .arg(entry.fileName())
                     .arg(entry.size())
                     .arg(entry.lastModified().toMSecsSinceEpoch());
    }
    return state;
}

} // namespace

class OneInstancePerDataFolder : public QObject {
    Q_OBJECT

private slots:
    void laterClaimHandsItsArgumentsToTheFirst();
    void secondStartWakesTheFirstAndTouchesNoFile();
    void startOnAnotherDataFolderRunsBeside();
    void lockOfAKilledProgramIsTakenOver();
};

void OneInstancePerDataFolder::laterClaimHandsItsArgumentsToTheFirst()
{
    QTemporaryDir folder;
    const QString path = folder.path() + QLatin1Char('/');
    InstanceGuard first(path);
    QCOMPARE(first.claim({}), InstanceGuard::Outcome::First);
    QVERIFY(first.listen());
    QSignalSpy handedOver(&first, &InstanceGuard::handOverReceived);

    // The second blocks while it waits for the answer, which the first gives from its event loop.
    InstanceGuard::Outcome outcome = InstanceGuard::Outcome::First;
    // join comes only after QTRY, which spins this thread's event loop so the first guard can
    // answer; joining earlier would leave the blocked second claim waiting forever.
    std::thread second([&] { outcome = InstanceGuard(path).claim({QStringLiteral("--frobnicate")}); });
    QTRY_COMPARE_WITH_TIMEOUT(handedOver.count(), 1, 10000);
    second.join();
    QCOMPARE(outcome, InstanceGuard::Outcome::HandedOver);
    QCOMPARE(handedOver.first().first().toStringList(), QStringList{QStringLiteral("--frobnicate")});
}

void OneInstancePerDataFolder::secondStartWakesTheFirstAndTouchesNoFile()
{
    ProgramProcess first;
    QVERIFY(first.start());
    QVERIFY2(first.waitUntilReady(), first.standardError().constData());
    const QStringList before = folderState(first.dataDir());
    // The lock file is in the recorded state, so its size and time of change are part of what the
    // second start must not touch.
    QVERIFY2(before.join(' ').contains(QLatin1String("tallivox.lock")), qPrintable(before.join('\n')));

    ProgramProcess second;
    second.runBeside(first);
    QVERIFY(second.start());
    QCOMPARE(second.waitForExit(10000), 0);
    const QByteArray said = second.standardError();
    QVERIFY2(said.contains("already running") && said.contains("ignored"), said.constData());
    QCOMPARE(folderState(first.dataDir()), before);

    // The first runs on and still ends as it should.
    QVERIFY(first.running());
    QCOMPARE(first.stopWith(SIGTERM), 0);
    QVERIFY(QFile::exists(first.dataFile(QStringLiteral("accts.dat"))));
}

void OneInstancePerDataFolder::startOnAnotherDataFolderRunsBeside()
{
    ProgramProcess first;
    QVERIFY(first.start());
    QVERIFY2(first.waitUntilReady(), first.standardError().constData());
    ProgramProcess other;
    other.runBeside(first, true);
    QVERIFY(other.start());
    QVERIFY2(other.waitUntilReady(), other.standardError().constData());
    QCOMPARE(other.stopWith(SIGTERM), 0);
    QCOMPARE(first.stopWith(SIGTERM), 0);
}

void OneInstancePerDataFolder::lockOfAKilledProgramIsTakenOver()
{
    ProgramProcess killed;
    QVERIFY(killed.start());
    QVERIFY2(killed.waitUntilReady(), killed.standardError().constData());
    // SIGKILL gives the program no chance to remove its lock, so the next start meets a lock that
    // outlived its owner.
    killed.stopWith(SIGKILL);
    QVERIFY(QFile::exists(killed.dataFile(QStringLiteral("tallivox.lock"))));

    ProgramProcess next;
    next.runBeside(killed);
    QVERIFY(next.start());
    QVERIFY2(next.waitUntilReady(), next.standardError().constData());
    QCOMPARE(next.stopWith(SIGTERM), 0);
}

QTEST_GUILESS_MAIN(OneInstancePerDataFolder)
#include "tst_one_instance_per_data_folder.moc"
