/*
 * Starts the built program with no project and checks how it ends. After it is ready, SIGTERM and
 * SIGINT each give exit code 0. A bad option gives exit code 2 with a message naming the option
 * and leaves no ready marker. --help prints the options and exits with 0.
 */
#include "ProgramProcess.h"

#include <QTest>

#include <csignal>

class ProgramLifecycle : public QObject {
    Q_OBJECT

private slots:
    void signalEndsTheProgramNormally_data();
    void signalEndsTheProgramNormally();
    void badOptionExitsWithUsageError_data();
    void badOptionExitsWithUsageError();
    void helpListsTheOptions();
};

void ProgramLifecycle::signalEndsTheProgramNormally_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void ProgramLifecycle::signalEndsTheProgramNormally()
{
    QFETCH(int, signal);
    ProgramProcess program;
    QVERIFY(program.start());
    QVERIFY2(program.waitUntilReady(), program.standardError().constData());
    QCOMPARE(program.stopWith(signal), 0);
}

void ProgramLifecycle::badOptionExitsWithUsageError_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QByteArray("frobnicate");
    // A --connect-to value that is not a valid mapping must be rejected with a message that names
    // the option.
    QTest::newRow("malformed mapping") << QStringList{"--connect-to", "nonsense"} << QByteArray("--connect-to");
}

void ProgramLifecycle::badOptionExitsWithUsageError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    ProgramProcess program;
    program.addArguments(arguments);
    QVERIFY(program.start());
    QCOMPARE(program.waitForExit(), 2);
    QVERIFY2(program.standardError().contains(message), program.standardError().constData());
    // No .ready file in the home folder: the usage error stopped the program before start-up
    // finished.
    QVERIFY(!QFile::exists(program.homeDir() + QStringLiteral("/.ready")));
}

void ProgramLifecycle::helpListsTheOptions()
{
    ProgramProcess program;
    program.addArguments({QStringLiteral("--help")});
    QVERIFY(program.start());
    QCOMPARE(program.waitForExit(), 0);
    const QByteArray help = program.standardOutput();
    // Each of these option names must appear somewhere in the --help text written to standard
    // output.
    for (const char* option : {"--data-dir", "--connect-to", "--extra-ca", "--version"}) {
        QVERIFY2(help.contains(option), option);
    }
}

QTEST_GUILESS_MAIN(ProgramLifecycle)
#include "tst_program_lifecycle.moc"
