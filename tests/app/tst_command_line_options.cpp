/*
 * Tests the command-line parser: data-driven cases feed argument lists to CommandLine::parse and
 * check the outcome and the text it produced. Other tests check that --no-pauses reaches the
 * pacing ProgramSetup::forCommandLine derives, and that applied --connect-to mappings match
 * specific before catch-all. Applying changes process-wide connection settings, hence the reset in
 * cleanup.
 */
#include "ProcessSettings.h"

#include "app/CommandLine.h"
#include "app/ProgramSetup.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class CommandLineOptions : public QObject {
    Q_OBJECT

private slots:
    void parsesOrRefuses_data();
    void parsesOrRefuses();
    void malformedMappingIsRefused_data();
    void malformedMappingIsRefused();
    void specificMappingsWinOverTheCatchAll_data();
    void specificMappingsWinOverTheCatchAll();
    void noPausesSwitchesOffOnlyThePausesAndTheCap();
    // Runs after each test; without the reset, mappings installed by apply would stay for the
    // tests that follow.
    void cleanup() { ResetProcessSettings(); }
};

void CommandLineOptions::parsesOrRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("outputHas");

    // The outcomes are stored as ints, the column's type, and compared as ints in parsesOrRefuses.
    const int run = int(CommandLine::Outcome::Run);
    const int success = int(CommandLine::Outcome::ExitSuccess);
    const int usage = int(CommandLine::Outcome::ExitUsageError);
    // An empty outputHas asks nothing of the output: every string contains the empty one.
    QTest::newRow("no options") << QStringList() << run << "";
    QTest::newRow("help") << QStringList{"--help"} << success << "--connect-to";
    QTest::newRow("help names no-pauses") << QStringList{"--help"} << success << "--no-pauses";
    QTest::newRow("version") << QStringList{"--version"} << success << "Tallivox 1.0.3";
    QTest::newRow("catch-all mapping") << QStringList{"--connect-to", "::127.0.0.1:9"} << run << "";
    // The second mapping's address is IPv6, bracketed so its colons are not taken as field
    // separators.
    QTest::newRow("two mappings") << QStringList{"--connect-to", "www.example.com:443:127.0.0.1:8443", "--connect-to",
                                                 "::[::1]:9"}
                                  << run << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << usage << "bogus";
    QTest::newRow("stray argument") << QStringList{"file.dat"} << usage << "file.dat";
    QTest::newRow("mapping without value") << QStringList{"--connect-to"} << usage << "connect-to";
    // The CA file's existence is checked at parse time: a missing one is a usage error naming the
    // option.
    QTest::newRow("missing CA file") << QStringList{"--extra-ca", "/nonexistent/ca.pem"} << usage << "extra-ca";
    QTest::newRow("empty data dir") << QStringList{"--data-dir", ""} << usage << "data-dir";
}

void CommandLineOptions::parsesOrRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, outcome);
    QFETCH(QString, outputHas);
    arguments.prepend(QStringLiteral("tallivox"));
    const CommandLine line = CommandLine::parse(arguments);
    QCOMPARE(int(line.outcome), outcome);
    QVERIFY2(line.output.contains(outputHas), qPrintable(line.output));
}

void CommandLineOptions::noPausesSwitchesOffOnlyThePausesAndTheCap()
{
    const ProgramSetup usual = ProgramSetup::forCommandLine(CommandLine::parse({QStringLiteral("tallivox")}));
    // Without options both the longest pause and the request rate are positive, so the zeros
    // checked below come from --no-pauses.
    QVERIFY(usual.pacing.maxPause.count() > 0);
    QVERIFY(usual.pacing.requestsPerSecond > 0);
    const CommandLine line = CommandLine::parse({QStringLiteral("tallivox"), QStringLiteral("--no-pauses")});
    QCOMPARE(int(line.outcome), int(CommandLine::Outcome::Run));
    QVERIFY(line.noPauses);
    const ProgramSetup bench = ProgramSetup::forCommandLine(line);
    QCOMPARE(bench.pacing.maxPause.count(), 0);
    QCOMPARE(bench.pacing.requestsPerSecond, 0.0);
}

void CommandLineOptions::malformedMappingIsRefused_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::newRow("three fields") << "a:443:b";
    QTest::newRow("five fields") << "a:443:b:1:2";
    QTest::newRow("port zero") << "a:0:b:1";
    QTest::newRow("port too big") << "a:65536:b:1";
    QTest::newRow("port a word") << "a:https:b:1";
    QTest::newRow("host with a slash") << "a/b:443:c:1";
    QTest::newRow("host with a space") << "a b:443:c:1";
    // The IPv6 address opens a bracket it never closes.
    QTest::newRow("unclosed IPv6") << "::[::1:9";
}

void CommandLineOptions::malformedMappingIsRefused()
{
    QFETCH(QString, mapping);
    const CommandLine line = CommandLine::parse({QStringLiteral("tallivox"), QStringLiteral("--connect-to"), mapping});
    QCOMPARE(line.outcome, CommandLine::Outcome::ExitUsageError);
    QVERIFY(line.output.contains(QStringLiteral("--connect-to")));
}

void CommandLineOptions::specificMappingsWinOverTheCatchAll_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("addressPort");

    QTest::newRow("host and port mapped") << "www.example.com" << 443 << "127.0.0.1" << 8443;
    // The host's letter case must not stop it matching the lower-case mapping.
    QTest::newRow("host letter case ignored") << "WWW.Example.com" << 443 << "127.0.0.1" << 8443;
    // The mail mapping leaves its port empty, so port 25 matches it.
    QTest::newRow("host mapped on any port") << "mail.example.com" << 25 << "127.0.0.2" << 2525;
    QTest::newRow("other port of a mapped host") << "www.example.com" << 80 << "127.0.0.1" << 9;
    QTest::newRow("unknown host goes to the catch-all") << "elsewhere.example.org" << 443 << "127.0.0.1" << 9;
}

void CommandLineOptions::specificMappingsWinOverTheCatchAll()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, address);
    QFETCH(int, addressPort);
    // The catch-all comes first on the command line, as tests install it; it must still match last.
    const CommandLine line =
        CommandLine::parse({QStringLiteral("tallivox"), QStringLiteral("--connect-to"), QStringLiteral("::127.0.0.1:9"),
                            QStringLiteral("--connect-to"), QStringLiteral("mail.example.com::127.0.0.2:2525"),
                            QStringLiteral("--connect-to"), QStringLiteral("www.example.com:443:127.0.0.1:8443")});
    QCOMPARE(line.outcome, CommandLine::Outcome::Run);
    // apply installs the parsed mappings into ConnectionSettings, state of the whole process that
    // cleanup resets.
    line.apply();
    // libcurl takes the first mapping that matches, in the order it is given them.
    const QList<ConnectTo> mappings = ConnectionSettings::connectTo();
    const auto first = std::find_if(mappings.begin(), mappings.end(),
                                    [&](const ConnectTo& mapping) { return mapping.matches(host, port); });
    QVERIFY(first != mappings.end());
    // Only the first match counts, so a catch-all placed ahead of the specific mappings would fail
    // the first three rows.
    QCOMPARE(std::make_pair(first->address, first->addressPort), std::make_pair(address, addressPort));
    // The catch-all's text is last in connectToTexts too, though it was given first.
    QCOMPARE(ConnectionSettings::connectToTexts().last(), QStringLiteral("::127.0.0.1:9"));
}

QTEST_GUILESS_MAIN(CommandLineOptions)
#include "tst_command_line_options.moc"
