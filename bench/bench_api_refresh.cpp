// A refresh of N accounts read through the reporting API against the local marketplace over HTTPS, beside a bare
// libcurl loop making the same N requests (the floor) and the same accounts read through the sign-in. Each side runs
// in a child process of its own, the service in another; the driver prints the best of R rounds and the ratios. The
// refresh is measured with the pacing policy's pauses off, then once more with them on, printed beside it. Every
// side reads accounts whose figures are already known, so that no sale is named: one request per API account.
//
//   bench_api_refresh [--accounts N] [--rounds R]

#include "BenchMarketplace.h"
#include "CountingPrompts.h"

#include "brand/RURedizizEdizire.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/ApiAccountReader.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefreshCycle.h"
#include "monitor/ServiceCalendar.h"
#include "platform/ConnectionSettings.h"
#include "platform/system/SystemClock.h"
#include "platform/web/CurlApiTransport.h"
#include "platform/web/DocumentBrowser.h"
#include "platform/web/TrustedCaBundle.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray kKey = "API-bench0123456789abcdef";

QString nickOf(int i)
{
    return QStringLiteral("vendor%1").arg(i);
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The floor: one easy handle, the same N GETs with the key, one after the other.
int runCurl(int accounts)
{
    const TrustedCaBundle::Trust trust = TrustedCaBundle::forExtraCaFile(ConnectionSettings::extraCaFile());
    CURL* easy = curl_easy_init();
    curl_slist* connectTo = nullptr;
    for (const QString& mapping : ConnectionSettings::connectToTexts()) {
        connectTo = curl_slist_append(connectTo, mapping.toUtf8().constData());
    }
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    headers = curl_slist_append(headers, ("Authorization: " + kKey).constData());
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_CAPATH, trust.caFolder.isEmpty() ? nullptr : trust.caFolder.constData());
    curl_easy_setopt(easy, CURLOPT_CAINFO, trust.caFile.isEmpty() ? nullptr : trust.caFile.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    const QDate today = ServiceCalendar::Today(QDateTime::currentDateTimeUtc());
    const QDate first = ServiceCalendar::PayPeriodStart(today, false, QDate());
    QElapsedTimer timer;
    timer.start();
    int read = 0;
    for (int i = 0; i < accounts; ++i) {
        curl_easy_setopt(easy, CURLOPT_URL,
                         ApiAccountReader::QuickStatsAddress(nickOf(i), first, today).toUtf8().constData());
        long status = 0;
        if (curl_easy_perform(easy) == CURLE_OK &&
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200) {
            ++read;
        }
    }
    std::printf("wall_ms=%.2f read=%d\n", timer.nsecsElapsed() / 1e6, read);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
    return read == accounts ? 0 : 1;
}

// The program's refresh: through the API, or through the sign-in; with the pacing pauses or without.
int runCycle(int accounts, bool api, bool paced)
{
    TallivoxProject project;
    for (int i = 0; i < accounts; ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nickOf(i));
        account->setAccountLogin(nickOf(i));
        account->setAccountPercentage(100);
        // The steady state: the figures are known and no sale came in since (a new sale on an API account adds one
        // orders request to name it).
        account->setLastPeriodSales(1e9);
        if (api) {
            account->setAccountApiKey(QString::fromLatin1(kKey));
        } else {
            account->setAccountPassword(QStringLiteral("pw"));
        }
        project.Accounts().Add(account);
    }
    RURedizizEdizire brand;
    DocumentBrowser wbStats;
    SystemClock clock;
    CountingPrompts prompts;
    CurlApiTransport transport;
    ReadingPacer pacer(
        clock, [&project] { return project.CheckInterval(); },
        paced ? ReadingPacer::Settings() : ReadingPacer::Settings::withoutPauses());
    RefreshCycle cycle(project, brand, wbStats, clock, pacer, prompts);
    cycle.setApiTransport(&transport);
    int read = 0;
    QObject::connect(&cycle, &RefreshCycle::accountStatusChanged, &cycle,
                     [&read](const std::shared_ptr<CBAccount>&, const AccountStatus& status) {
                         read += status.kind == AccountStatus::Kind::Read ? 1 : 0;
                     });
    QElapsedTimer timer;
    QObject::connect(&cycle, &RefreshCycle::refreshEnded, &cycle, [&] {
        std::printf("wall_ms=%.2f read=%d\n", timer.nsecsElapsed() / 1e6, read);
        QCoreApplication::exit(read == accounts ? 0 : 1);
    });
    QTimer::singleShot(0, &cycle, [&] {
        timer.start();
        cycle.StartRefresh();
    });
    QTimer::singleShot(120000, &cycle, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}

double runChild(const QString& mode, int accounts, const QStringList& connection)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--mode", mode, "--accounts", QString::number(accounts)} + connection);
    if (!child.waitForFinished(180000) || child.exitCode() != 0) {
        return -1;
    }
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("wall_ms=");
    return at < 0 ? -1 : out.mid(at + 8).split(' ').first().toDouble();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption modeOption("mode", "curl, api, signin or paced (child runs).", "MODE");
    const QCommandLineOption accountsOption("accounts", "Accounts to read.", "N", "100");
    const QCommandLineOption roundsOption("rounds", "Runs of each side; the best is printed.", "R", "5");
    const QCommandLineOption connectOption("connect-to", "Mapping.", "MAPPING");
    const QCommandLineOption caOption("extra-ca", "CA file.", "FILE");
    parser.addOptions({modeOption, accountsOption, roundsOption, connectOption, caOption});
    parser.process(application);
    const int accounts = std::max(1, parser.value(accountsOption).toInt());

    if (parser.isSet(modeOption)) {
        UseLoopbackConnections(parser.values(connectOption), parser.value(caOption));
        const QString mode = parser.value(modeOption);
        if (mode == QLatin1String("curl")) {
            return runCurl(accounts);
        }
        const bool paced = mode == QLatin1String("paced");
        return runCycle(accounts, paced || mode == QLatin1String("api"), paced);
    }

    QStringList accountLines;
    for (int i = 0; i < accounts; ++i) {
        accountLines << QStringLiteral("%1\tpw\t$10.00\t$1.00\t14:05 PST").arg(nickOf(i))
                     << QStringLiteral("api\t%1\t%2\t9\t1").arg(QString::fromLatin1(kKey), nickOf(i));
    }
    BenchMarketplace service;
    if (!service.start(accountLines)) {
        return 1;
    }
    const QStringList connection = service.childOptions();
    double best[4] = {1e18, 1e18, 1e18, 1e18};
    const char* modes[4] = {"curl", "api", "signin", "paced"};
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 4; ++side) {
            const double ms = runChild(QLatin1String(modes[side]), accounts, connection);
            if (ms < 0) {
                std::fprintf(stderr, "the %s run failed\n", modes[side]);
                return 1;
            }
            best[side] = std::min(best[side], ms);
        }
    }
    std::printf("accounts=%d rounds=%d (best of each)\n", accounts, rounds);
    std::printf("libcurl loop:      %8.1f ms\n", best[0]);
    std::printf("API refresh:       %8.1f ms  %.2fx the libcurl loop (goal: at most 1.15x)\n", best[1],
                best[1] / best[0]);
    std::printf("sign-in refresh:   %8.1f ms  API refresh %.2fx faster (goal: at least 2.5x)\n", best[2],
                best[2] / best[1]);
    std::printf("API, pauses on:    %8.1f ms  %.2fx the refresh with the pauses off\n", best[3], best[3] / best[1]);
    return 0;
}
