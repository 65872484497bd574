// The steady refresh, every account's session alive (one account page each), against the first refresh, where every
// account signs in (sign-in page, form, account page): both measured in the same run, in this process, against the
// local marketplace over HTTPS in a child process, with the pauses and the request cap off. Each round starts with
// fresh jars, so its first refresh signs every account in; its later refreshes sign none in. Prints the best and the
// median of the rounds, their ratio (goal: at most 0.45) and the sign-ins the service logged.
//
//   bench_kept_sessions [--accounts 100] [--rounds 5] [--steady 3]

#include "BenchMarketplace.h"
#include "CountingPrompts.h"

#include "brand/RURedizizEdizire.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefreshCycle.h"
#include "platform/system/SystemClock.h"
#include "platform/web/DocumentBrowser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString nickOf(int i)
{
    return QStringLiteral("vendor%1").arg(i);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// One round: a fresh cycle (fresh jars), its first refresh and then `steady` more; the milliseconds of each, or
// nothing when a refresh did not read every account.
std::vector<double> runRound(int accounts, int steady)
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
    ReadingPacer pacer(
        clock, [&project] { return project.CheckInterval(); }, ReadingPacer::Settings::withoutPauses());
    RefreshCycle cycle(project, brand, wbStats, clock, pacer, prompts);
    const double expected = accounts * (accounts - 1) / 2.0;
    std::vector<double> times;
    QElapsedTimer timer;
    bool allRead = true;
    QObject::connect(&cycle, &RefreshCycle::refreshEnded, &cycle, [&] {
        times.push_back(timer.nsecsElapsed() / 1e6);
        allRead = allRead && prompts.messages == 0 && cycle.TotalPeriodSales() == expected;
        if (int(times.size()) > steady || !allRead) {
            QCoreApplication::exit(0);
            return;
        }
        QTimer::singleShot(0, &cycle, [&] {
            timer.start();
            cycle.StartRefresh();
        });
    });
    QTimer::singleShot(0, &cycle, [&] {
        timer.start();
        cycle.StartRefresh();
    });
    QTimer::singleShot(300000, &cycle, [] { QCoreApplication::exit(1); });
    if (QCoreApplication::exec() != 0 || !allRead) {
        return {};
    }
    return times;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption accountsOption("accounts", "Accounts to read.", "N", "100");
    const QCommandLineOption roundsOption("rounds", "Rounds, each with fresh sessions.", "R", "5");
    const QCommandLineOption steadyOption("steady", "Steady refreshes after each round's first.", "S", "3");
    parser.addOptions({accountsOption, roundsOption, steadyOption});
    parser.process(application);
    const int accounts = std::max(1, parser.value(accountsOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int steady = std::max(1, parser.value(steadyOption).toInt());

    QStringList accountLines;
    for (int i = 0; i < accounts; ++i) {
        accountLines << QStringLiteral("%1\tpw\t$%2.00\t$1.00\t14:05 PST").arg(nickOf(i)).arg(i);
    }
    // Its sign-ins come on its standard error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIVOX_MARKETPLACE_TRACE"), QStringLiteral("1"));
    BenchMarketplace service;
    service.process().setProcessChannelMode(QProcess::SeparateChannels);
    if (!service.start(accountLines, {}, environment)) {
        return 1;
    }
    service.useInThisProcess();

    std::vector<double> firsts;
    std::vector<double> steadies;
    for (int round = 0; round < rounds; ++round) {
        const std::vector<double> times = runRound(accounts, steady);
        if (times.empty()) {
            std::fprintf(stderr, "round %d did not read every account\n", round + 1);
            return 1;
        }
        firsts.push_back(times.front());
        steadies.push_back(median(std::vector<double>(times.begin() + 1, times.end())));
    }
    service.process().closeWriteChannel();
    service.process().terminate();
    service.process().waitForFinished(5000);
    const int signIns = int(service.process().readAllStandardError().count("marketplace: signed in "));

    const double bestFirst = *std::min_element(firsts.begin(), firsts.end());
    const double bestSteady = *std::min_element(steadies.begin(), steadies.end());
    std::printf("accounts=%d rounds=%d steady_refreshes=%d\n", accounts, rounds, steady);
    std::printf("first_refresh_ms best=%.1f median=%.1f\n", bestFirst, median(firsts));
    std::printf("steady_refresh_ms best=%.1f median=%.1f\n", bestSteady, median(steadies));
    std::printf("ratio best=%.2f median=%.2f (goal <= 0.45)\n", bestSteady / bestFirst,
                median(steadies) / median(firsts));
    std::printf("sign_ins=%d expected=%d\n", signIns, accounts * rounds);
    return signIns == accounts * rounds ? 0 : 1;
}
