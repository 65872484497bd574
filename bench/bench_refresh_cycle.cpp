// One refresh cycle over 100 accounts against the local marketplace over HTTPS, beside the floor of bench_sign_in:
// its bare libcurl loop that sends the same requests (sign-in page, form, account page) with one reused handle and
// no parsing, and its document browser driven alone. Each runs in a child process of its own so that its peak
// memory is its own; the driver prints the three and the ratios.
//
//   bench_refresh_cycle [--accounts N] [--rounds R]

#include "brand/RURedizizEdizire.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"
#include "platform/ConnectionSettings.h"
#include "platform/Prompts.h"
#include "platform/system/SystemClock.h"
#include "platform/web/DocumentBrowser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

QString nickOf(int i)
{
    return QStringLiteral("vendor%1").arg(i);
}

// What each account's page shows: pay period i dollars, so that the sum tells that every page was read.
double payPeriodOf(int i)
{
    return i;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// No box is expected in a cycle where every sign-in is accepted; one that comes is counted as a failure.
class CountingPrompts final : public Prompts {
public:
    int messages = 0;
    Answer showMessage(const Message&) override
    {
        ++messages;
        return Answer::Ok;
    }
    QString askText(const Input&) override { return {}; }
};

int runCycle(int accounts)
{
    TallivoxProject project;
    for (int i = 0; i < accounts; ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nickOf(i));
        account->setAccountLogin(nickOf(i));
        account->setAccountPassword(QStringLiteral("pw"));
        account->setAccountPercentage(100);
        project.Accounts().Add(account);
    }
    RURedizizEdizire brand;
    DocumentBrowser wbStats;
    SystemClock clock;
    CountingPrompts prompts;
    RefreshCycle cycle(project, brand, wbStats, clock, prompts);
    QObject::connect(&cycle, &RefreshCycle::titleChanged, &cycle, [&cycle] {
        if (!cycle.refreshing()) {
            QCoreApplication::exit(0);
        }
    });
    QElapsedTimer timer;
    QTimer::singleShot(0, &cycle, [&] {
        timer.start();
        cycle.StartRefresh();
    });
    QTimer::singleShot(120000, &cycle, [] { QCoreApplication::exit(1); });
    const int result = QCoreApplication::exec();
    const qint64 elapsed = timer.elapsed();

    double expected = 0;
    for (int i = 0; i < accounts; ++i) {
        expected += payPeriodOf(i);
    }
    const bool allRead = result == 0 && prompts.messages == 0 && cycle.TotalPeriodSales() == expected;
    std::printf("wall_ms=%lld peak_kb=%ld read=%s\n", elapsed, peakKilobytes(), allRead ? "all" : "incomplete");
    return allRead ? 0 : 1;
}

struct Figures {
    double wallMs = 1e300;
    double peakKb = 1e300;
};

// `program` is this benchmark or bench_sign_in, both with the same child options.
bool runChild(const QString& program, const QString& mode, int accounts, const QStringList& connection, Figures* best)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program,
                QStringList{"--mode", mode, "--accounts", QString::number(accounts)} + connection);
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished(5000);
        std::fprintf(stderr, "%s run failed: %s\n", qPrintable(mode), child.readAllStandardOutput().constData());
        return false;
    }
    static const QRegularExpression line(QStringLiteral(R"(wall_ms=(\d+) peak_kb=(\d+))"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(child.readAllStandardOutput()));
    if (!match.hasMatch()) {
        return false;
    }
    best->wallMs = std::min(best->wallMs, match.captured(1).toDouble());
    best->peakKb = std::min(best->peakKb, match.captured(2).toDouble());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption modeOption("mode", "cycle (child run).", "MODE");
    const QCommandLineOption accountsOption("accounts", "Accounts to read.", "N", "100");
    const QCommandLineOption roundsOption("rounds", "Runs of each; the best counts.", "R", "3");
    const QCommandLineOption connectOption("connect-to", "Mapping.", "MAPPING");
    const QCommandLineOption caOption("extra-ca", "CA file.", "FILE");
    parser.addOptions({modeOption, accountsOption, roundsOption, connectOption, caOption});
    parser.process(application);
    const int accounts = std::max(1, parser.value(accountsOption).toInt());

    if (parser.isSet(modeOption)) {
        // Every host not mapped below goes to a closed loopback port.
        ConnectTo catchAll;
        catchAll.address = QStringLiteral("127.0.0.1");
        catchAll.addressPort = 9;
        ConnectionSettings::addConnectTo(catchAll);
        for (const QString& text : parser.values(connectOption)) {
            if (const std::optional<ConnectTo> mapping = ConnectTo::parse(text, nullptr)) {
                ConnectionSettings::addConnectTo(*mapping);
            }
        }
        ConnectionSettings::setExtraCaFile(parser.value(caOption));
        return runCycle(accounts);
    }

    // The service runs as its own process, so that neither side's figures include it.
    QTemporaryDir folder;
    QFile accountsFile(folder.filePath(QStringLiteral("accounts.txt")));
    if (!accountsFile.open(QIODevice::WriteOnly)) {
        return 1;
    }
    for (int i = 0; i < accounts; ++i) {
        accountsFile.write(
            QStringLiteral("%1\tpw\t$%2.00\t$1.00\t14:05 PST\n").arg(nickOf(i)).arg(payPeriodOf(i)).toUtf8());
    }
    accountsFile.close();
    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tallivox-marketplace"),
                  {"--accounts", accountsFile.fileName()});
    if (!service.waitForReadyRead(20000)) {
        std::fprintf(stderr, "the marketplace service did not start\n");
        return 1;
    }
    QStringList connection;
    for (const QString& field : QString::fromUtf8(service.readLine()).trimmed().split(QLatin1Char(' '))) {
        if (field.startsWith(QLatin1String("ca="))) {
            connection << "--extra-ca" << field.mid(3);
        } else if (field.startsWith(QLatin1String("--connect-to="))) {
            connection << "--connect-to" << field.mid(13);
        }
    }

    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString signInBench = QStringLiteral("bench_sign_in");
    Figures floor;
    Figures browser;
    Figures cycle;
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    bool ok = true;
    for (int round = 0; ok && round < rounds; ++round) {
        ok = runChild(signInBench, QStringLiteral("curl"), accounts, connection, &floor) &&
             runChild(signInBench, QStringLiteral("browser"), accounts, connection, &browser) &&
             runChild(self, QStringLiteral("cycle"), accounts, connection, &cycle);
    }
    service.kill();
    service.waitForFinished(5000);
    if (!ok) {
        return 1;
    }

    std::printf("one refresh cycle, %d accounts over HTTPS, best of %d runs\n", accounts, rounds);
    std::printf("  raw libcurl loop (floor): %8.0f ms  %8.0f KB peak\n", floor.wallMs, floor.peakKb);
    std::printf("  document browser alone:   %8.0f ms  %8.0f KB peak\n", browser.wallMs, browser.peakKb);
    std::printf("  refresh cycle:            %8.0f ms  %8.0f KB peak\n", cycle.wallMs, cycle.peakKb);
    std::printf("  ratio cycle / floor:      %8.2f x time  %6.2f x memory  (goal: within 1.5 x)\n",
                cycle.wallMs / floor.wallMs, cycle.peakKb / floor.peakKb);
    std::printf("  ratio cycle / browser:    %8.2f x time  %6.2f x memory  (the cycle's own share)\n",
                cycle.wallMs / browser.wallMs, cycle.peakKb / browser.peakKb);
    return 0;
}
