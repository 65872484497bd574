// The refresh against its floors, all measured in the same run against the local marketplace over HTTPS, each side
// in a child process of its own so that its memory is its own:
//   - the libcurl floor (bench_sign_in's bare loop: the same requests, one reused handle, no parsing),
//   - the document browser alone (bench_sign_in's browser), and the refresh cycle in process (10 refreshes),
//   - the whole program (build/bin/tallivox, offscreen, its accounts in a fresh data folder) from launch to its
//     first sign-in request and to the last account page served, beside a bare Qt Widgets window's launch,
//   - the longest stall of the event loop while the browser loads and reads a page at the 8 MB cap,
//   - the save of the whole project file that follows each refresh which changed figures.
// Times come from the marketplace's request log, on the steady clock every process shares, so every side is
// timed alike: from its launch to the first sign-in request, and to the last account page. Prints the best and
// the median of the rounds and the machine's load average: the figures only mean something on a quiet machine.
//
//   bench_refresh_cycle [--accounts N] [--rounds R]

#include "BenchMarketplace.h"
#include "CountingPrompts.h"

#include "brand/RURedizizEdizire.h"
#include "history/SalesHistory.h"
#include "history/SalesReading.h"
#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"
#include "monitor/ReadingPacer.h"
#include "monitor/RefreshCycle.h"
#include "platform/ConnectionSettings.h"
#include "platform/html/LegacyHtmlSerializer.h"
#include "platform/html/ParsedHtml.h"
#include "platform/system/SystemClock.h"
#include "platform/web/DocumentBrowser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

const QString kAccountPagePath = QStringLiteral("/account/mainMenu.htm");
const QString kSignInPath = QStringLiteral("/login.htm");

QString nickOf(int i)
{
    return QStringLiteral("vendor%1").arg(i);
}

// What each account's page shows: pay period i dollars, so that the sum tells that every page was read.
double payPeriodOf(int i)
{
    return i;
}

double steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A line of /proc/PID/status in KB ("VmRSS", "VmHWM"); 0 when there is none.
long statusKb(const QString& pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("?");
}

void addAccounts(TallivoxProject& project, int accounts)
{
    for (int i = 0; i < accounts; ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nickOf(i));
        account->setAccountLogin(nickOf(i));
        account->setAccountPassword(QStringLiteral("pw"));
        account->setAccountPercentage(100);
        project.Accounts().Add(account);
    }
}

// Child: `refreshes` refresh cycles in process; the resident memory after the first and after the last tells
// whether a refresh leaves anything behind.
int runCycles(int accounts, int refreshes)
{
    TallivoxProject project;
    addAccounts(project, accounts);
    RURedizizEdizire brand;
    DocumentBrowser wbStats;
    SystemClock clock;
    CountingPrompts prompts;
    ReadingPacer pacer(
        clock, [&project] { return project.CheckInterval(); }, ReadingPacer::Settings::withoutPauses());
    RefreshCycle cycle(project, brand, wbStats, clock, pacer, prompts);
    double expected = 0;
    for (int i = 0; i < accounts; ++i) {
        expected += payPeriodOf(i);
    }
    const QString self = QString::number(QCoreApplication::applicationPid());
    int done = 0;
    bool allRead = true;
    long rssFirst = 0;
    QObject::connect(&cycle, &RefreshCycle::titleChanged, &cycle, [&] {
        if (cycle.refreshing()) {
            return;
        }
        allRead = allRead && prompts.messages == 0 && cycle.TotalPeriodSales() == expected;
        if (++done == 1) {
            rssFirst = statusKb(self, "VmRSS");
        }
        if (done == refreshes) {
            QCoreApplication::exit(0);
        } else {
            QTimer::singleShot(0, &cycle, &RefreshCycle::StartRefresh);
        }
    });
    QTimer::singleShot(0, &cycle, &RefreshCycle::StartRefresh);
    QTimer::singleShot(300000, &cycle, [] { QCoreApplication::exit(1); });
    const int result = QCoreApplication::exec();
    allRead = allRead && result == 0;
    std::printf("rss_first_kb=%ld rss_last_kb=%ld peak_kb=%ld read=%s\n", rssFirst, statusKb(self, "VmRSS"),
                statusKb(self, "VmHWM"), allRead ? "all" : "incomplete");
    return allRead ? 0 : 1;
}

// Child: what the sales history's record costs a reading, in microseconds, as the program records after each account
// page: of an account the history has not seen, of changed figures, and of figures that repeat the last reading.
int runHistory(int accounts, int refreshes)
{
    QTemporaryDir folder;
    SalesHistory history(folder.filePath(QStringLiteral("history.sqlite")));
    if (!history.open()) {
        return 1;
    }
    std::vector<std::shared_ptr<CBAccount>> held;
    for (int i = 0; i < accounts; ++i) {
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nickOf(i));
        account->setAccountPercentage(100);
        held.push_back(account);
    }
    const QDateTime start = QDateTime::currentDateTimeUtc();
    QElapsedTimer timer;
    qint64 firstNs = 0, changedNs = 0, repeatNs = 0;
    for (int refresh = 0; refresh < refreshes; ++refresh) {
        for (int i = 0; i < accounts; ++i) {
            held[i]->setLastPeriodSales(payPeriodOf(i) + refresh);
            const SalesReading reading = SalesReading::of(*held[i], 1, start.addSecs(60 * refresh));
            timer.start();
            history.record(reading);
            (refresh == 0 ? firstNs : changedNs) += timer.nsecsElapsed();
            timer.start();
            history.record(reading);
            repeatNs += timer.nsecsElapsed();
        }
    }
    const auto us = [](qint64 ns, int readings) { return readings > 0 ? ns / 1000 / readings : 0; };
    std::printf("record_new_us=%lld record_changed_us=%lld record_repeat_us=%lld\n", us(firstNs, accounts),
                us(changedNs, accounts * (refreshes - 1)), us(repeatNs, accounts * refreshes));
    return 0;
}

// Child: the longest the event loop waits while the browser loads a page at the size cap and the reader reads its
// body markup as the refresh does; beside it, what parsing and writing that markup on this thread would hold it.
int runStall()
{
    DocumentBrowser browser;
    QElapsedTimer sinceTick;
    qint64 longestMs = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] { longestMs = std::max(longestMs, sinceTick.restart()); });
    QString markup;
    QObject::connect(&browser, &Browser::DocumentComplete, &browser, [&](HtmlDocument* document) {
        markup = document->bodyMarkup().value_or(QString());
        const bool refused = markup.contains(QStringLiteral("Invalid account"), Qt::CaseInsensitive);
        longestMs = std::max(longestMs, sinceTick.restart());
        QTimer::singleShot(refused ? 1 : 20, [] { QCoreApplication::exit(0); });
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
    sinceTick.start();
    ticks.start();
    browser.Navigate(QStringLiteral("https://www.clickbank.com/large.htm"));
    if (QCoreApplication::exec() != 0 || markup.size() < 1024 * 1024) {
        return 1;
    }
    QElapsedTimer inline_;
    inline_.start();
    const std::unique_ptr<ParsedHtml> page =
        ParsedHtml::parse(QStringLiteral("<html><body>") + markup + QStringLiteral("</body></html>"));
    const qsizetype written = page ? LegacyHtmlSerializer::innerHtml(page->body()).size() : 0;
    std::printf("stall_ms=%lld inline_ms=%lld bytes=%lld\n", longestMs, inline_.elapsed(),
                static_cast<long long>(written));
    return written > 0 ? 0 : 1;
}

int runChildMode(const QString& mode, int accounts, int refreshes)
{
    if (mode == QLatin1String("stall")) {
        return runStall();
    }
    if (mode == QLatin1String("history")) {
        return runHistory(accounts, refreshes);
    }
    return runCycles(accounts, refreshes);
}

// The marketplace's request log, read as it comes.
class RequestLog {
public:
    explicit RequestLog(QProcess& service) : m_service(service) {}

    // Reads whatever the service has written by now and forgets it.
    void skipPending()
    {
        while (m_service.waitForReadyRead(0)) {
            m_service.readAllStandardOutput();
        }
        m_service.readAllStandardOutput();
    }

    // Waits until `accounts` account pages have been asked for; false when `child` ended first or time ran out.
    bool waitForAccountPages(int accounts, QProcess& child, double* firstSignInMs, double* lastPageMs)
    {
        static const QRegularExpression line(QStringLiteral(R"(^request (\d+) (\S+))"));
        int pages = 0;
        *firstSignInMs = 0;
        QElapsedTimer deadline;
        deadline.start();
        while (pages < accounts && deadline.elapsed() < 180000) {
            if (!m_service.canReadLine() && !m_service.waitForReadyRead(200)) {
                if (child.state() == QProcess::NotRunning && !m_service.canReadLine()) {
                    return false;
                }
                continue;
            }
            while (pages < accounts && m_service.canReadLine()) {
                const QRegularExpressionMatch match = line.match(QString::fromUtf8(m_service.readLine()));
                if (!match.hasMatch()) {
                    continue;
                }
                const double ms = match.captured(1).toDouble() / 1000.0;
                if (match.captured(2) == kSignInPath && *firstSignInMs == 0) {
                    *firstSignInMs = ms;
                }
                if (match.captured(2) == kAccountPagePath && ++pages == accounts) {
                    *lastPageMs = ms;
                }
            }
        }
        return pages == accounts;
    }

private:
    QProcess& m_service;
};

// One run of one side, timed from its launch.
struct Run {
    double toFirstRequestMs = 0;
    double wholeMs = 0;      // launch to the last account page
    double perAccountMs = 0; // first sign-in request to the last account page, per account
    double peakKb = 0;
    double rssFirstKb = 0;
    double rssLastKb = 0;
};

QProcessEnvironment childEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Nothing of the developer's session: no keychain, no settings, no data.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return environment;
}

QString field(const QByteArray& output, const QString& name)
{
    const QRegularExpression pattern(name + QStringLiteral("=(\\d+)"));
    return pattern.match(QString::fromUtf8(output)).captured(1);
}

// Launches `program` and times it by the account pages it asks for. `program` ends by itself, or, for the real
// program, is asked to end (and its peak memory read) once the last page has been asked for.
bool timeRun(RequestLog& log, const QString& program, const QStringList& arguments, const QString& home, int accounts,
             bool endIt, Run* run)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(childEnvironment(home));
    log.skipPending();
    const double launchMs = steadyMs();
    child.start(program, arguments);
    double firstMs = 0;
    double lastMs = 0;
    const bool served = log.waitForAccountPages(accounts, child, &firstMs, &lastMs);
    if (served && endIt) {
        run->peakKb = static_cast<double>(statusKb(QString::number(child.processId()), "VmHWM"));
        child.terminate();
    }
    // The service's log goes on while the child finishes: left unread, its pipe would fill and stall the service.
    QElapsedTimer finishing;
    finishing.start();
    while (!child.waitForFinished(100)) {
        log.skipPending();
        if (finishing.elapsed() > 300000) {
            child.kill();
            child.waitForFinished(5000);
            return false;
        }
    }
    if (!served || (!endIt && child.exitCode() != 0)) {
        std::fprintf(stderr, "%s did not read every account\n", qPrintable(QFileInfo(program).fileName()));
        return false;
    }
    run->toFirstRequestMs = firstMs - launchMs;
    run->wholeMs = lastMs - launchMs;
    run->perAccountMs = (lastMs - firstMs) / accounts;
    const QByteArray output = child.readAllStandardOutput();
    if (!endIt) {
        run->peakKb = field(output, QStringLiteral("peak_kb")).toDouble();
        run->rssFirstKb = field(output, QStringLiteral("rss_first_kb")).toDouble();
        run->rssLastKb = field(output, QStringLiteral("rss_last_kb")).toDouble();
    }
    return true;
}

// The history's record per reading, in a child of its own as the program records: new, changed, repeated figures.
bool timeHistory(const QStringList& childAccounts, int refreshes, double* newUs, double* changedUs, double* repeatUs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--mode", "history", "--refreshes", QString::number(std::max(2, refreshes))} +
                    childAccounts);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        return false;
    }
    const QByteArray output = child.readAllStandardOutput();
    *newUs = field(output, QStringLiteral("record_new_us")).toDouble();
    *changedUs = field(output, QStringLiteral("record_changed_us")).toDouble();
    *repeatUs = field(output, QStringLiteral("record_repeat_us")).toDouble();
    return true;
}

// Launch to shown of a bare Qt Widgets window.
bool timeBareWindow(const QString& home, double* shownMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(childEnvironment(home));
    const double launchMs = steadyMs();
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window"));
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        return false;
    }
    *shownMs = field(child.readAllStandardOutput(), QStringLiteral("shown_us")).toDouble() / 1000.0 - launchMs;
    return true;
}

bool timeStall(const QStringList& connection, double* stallMs, double* inlineMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList{"--mode", "stall"} + connection);
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        return false;
    }
    const QByteArray output = child.readAllStandardOutput();
    *stallMs = field(output, QStringLiteral("stall_ms")).toDouble();
    *inlineMs = field(output, QStringLiteral("inline_ms")).toDouble();
    return true;
}

// The best and the median of a figure over the rounds.
struct Spread {
    QList<double> values;
    double best() const { return *std::min_element(values.begin(), values.end()); }
    double median() const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

void printRow(const char* what, const Spread& spread, const char* unit, double scale = 1.0)
{
    std::printf("  %-52s %9.2f %9.2f %s\n", what, spread.best() * scale, spread.median() * scale, unit);
}

void printRatio(const char* what, const Spread& side, const Spread& base, const char* goal)
{
    std::printf("  %-52s %9.2f %9.2f x   %s\n", what, side.best() / base.best(), side.median() / base.median(), goal);
}

bool writeProjectFile(const QString& folder, int accounts)
{
    TallivoxProject project;
    addAccounts(project, accounts);
    return project.SaveToXML(folder + QStringLiteral("/accts.dat"));
}

// The save that follows a refresh which changed figures, as the program makes it while the user works: the whole
// project file of `accounts` accounts written through the one save helper, the keychain not asked. The median of
// a few saves, in milliseconds.
bool timeProjectSave(const QString& folder, int accounts, double* saveMs)
{
    TallivoxProject project;
    addAccounts(project, accounts);
    QList<double> times;
    for (int i = 0; i < 9; ++i) {
        const double start = steadyMs();
        if (!project.SaveToXML(folder + QStringLiteral("/accts-save.dat"), nullptr,
                               TallivoxProject::KeychainWrites::None)) {
            return false;
        }
        times << steadyMs() - start;
    }
    std::sort(times.begin(), times.end());
    *saveMs = times.at(times.size() / 2);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption modeOption("mode", "cycle, stall or history (child runs).", "MODE");
    const QCommandLineOption accountsOption("accounts", "Accounts to read.", "N", "100");
    const QCommandLineOption roundsOption("rounds", "Runs of each side; best and median are printed.", "R", "5");
    const QCommandLineOption refreshesOption("refreshes", "Refresh cycles of the in-process child.", "K", "10");
    const QCommandLineOption connectOption("connect-to", "Mapping.", "MAPPING");
    const QCommandLineOption caOption("extra-ca", "CA file.", "FILE");
    parser.addOptions({modeOption, accountsOption, roundsOption, refreshesOption, connectOption, caOption});
    parser.process(application);
    const int accounts = std::max(1, parser.value(accountsOption).toInt());
    const int refreshes = std::max(1, parser.value(refreshesOption).toInt());

    if (parser.isSet(modeOption)) {
        UseLoopbackConnections(parser.values(connectOption), parser.value(caOption));
        return runChildMode(parser.value(modeOption), accounts, refreshes);
    }

    QStringList accountLines;
    for (int i = 0; i < accounts; ++i) {
        accountLines << QStringLiteral("%1\tpw\t$%2.00\t$1.00\t14:05 PST").arg(nickOf(i)).arg(payPeriodOf(i));
    }
    BenchMarketplace service;
    if (!service.start(accountLines, {"--log-requests"})) {
        return 1;
    }
    const QStringList connection = service.childOptions();
    QTemporaryDir folder;
    RequestLog log(service.process());
    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString data = folder.filePath(QStringLiteral("data"));
    QDir().mkpath(home);
    QDir().mkpath(data);
    const QStringList childAccounts{"--accounts", QString::number(accounts)};

    const QByteArray loadBefore = loadAverage();
    Spread floorWhole, floorPerAccount, floorPeak, browserPerAccount, cyclePerAccount, cyclePeak, rssFirst, rssLast;
    Spread programToFirst, programWhole, programPerAccount, programPeak, bareShown, stall, inlineParse;
    Spread recordNew, recordChanged, recordRepeat, projectSave;
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    bool ok = true;
    for (int round = 0; ok && round < rounds; ++round) {
        Run floor, browser, cycle, program;
        double shown = 0;
        double stallMs = 0;
        double inlineMs = 0;
        double newUs = 0, changedUs = 0, repeatUs = 0;
        double saveMs = 0;
        ok = timeRun(log, bin + "bench_sign_in", QStringList{"--mode", "curl"} + childAccounts + connection, home,
                     accounts, false, &floor) &&
             timeRun(log, bin + "bench_sign_in", QStringList{"--mode", "browser"} + childAccounts + connection, home,
                     accounts, false, &browser) &&
             timeRun(log, QCoreApplication::applicationFilePath(),
                     QStringList{"--mode", "cycle", "--refreshes", QString::number(refreshes)} + childAccounts +
                         connection,
                     home, accounts, false, &cycle) &&
             writeProjectFile(data, accounts) &&
             timeRun(log, bin + "tallivox", QStringList{"--data-dir", data, "--no-pauses"} + connection, home, accounts,
                     true, &program) &&
             timeBareWindow(home, &shown) && timeStall(connection, &stallMs, &inlineMs) &&
             timeHistory(childAccounts, refreshes, &newUs, &changedUs, &repeatUs) &&
             timeProjectSave(data, accounts, &saveMs);
        floorWhole.values << floor.wholeMs;
        floorPerAccount.values << floor.perAccountMs;
        floorPeak.values << floor.peakKb;
        browserPerAccount.values << browser.perAccountMs;
        cyclePerAccount.values << cycle.perAccountMs;
        cyclePeak.values << cycle.peakKb;
        rssFirst.values << cycle.rssFirstKb;
        rssLast.values << cycle.rssLastKb;
        programToFirst.values << program.toFirstRequestMs;
        programWhole.values << program.wholeMs;
        programPerAccount.values << program.perAccountMs;
        programPeak.values << program.peakKb;
        bareShown.values << shown;
        stall.values << stallMs;
        inlineParse.values << inlineMs;
        recordNew.values << newUs;
        recordChanged.values << changedUs;
        recordRepeat.values << repeatUs;
        projectSave.values << saveMs;
    }
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }

    std::printf("refresh of %d accounts over HTTPS on loopback, %d rounds, %d processors, load average %s before "
                "and %s after\n",
                accounts, rounds, QThread::idealThreadCount(), loadBefore.constData(), loadAverage().constData());
    std::printf("  %-52s %9s %9s\n", "", "best", "median");
    printRow("libcurl floor: launch to last account page", floorWhole, "ms");
    printRow("libcurl floor: per account", floorPerAccount, "ms");
    printRow("document browser alone: per account", browserPerAccount, "ms");
    printRow("refresh cycle in process: per account", cyclePerAccount, "ms");
    printRow("program: per account", programPerAccount, "ms");
    printRow("program: launch to first sign-in request", programToFirst, "ms");
    printRow("bare Qt Widgets window: launch to shown", bareShown, "ms");
    printRow("program: launch to last account page", programWhole, "ms");
    printRow("libcurl floor: peak memory", floorPeak, "MB", 1.0 / 1024);
    printRow("program: peak memory (VmHWM, no web view)", programPeak, "MB", 1.0 / 1024);
    printRow("refresh cycle in process: peak memory", cyclePeak, "MB", 1.0 / 1024);
    printRow("refresh cycle in process: resident after refresh 1", rssFirst, "MB", 1.0 / 1024);
    std::printf("  %-52s %9.2f %9.2f MB\n",
                qPrintable(QStringLiteral("refresh cycle in process: resident after refresh %1").arg(refreshes)),
                rssLast.best() / 1024, rssLast.median() / 1024);
    printRow("longest event-loop stall loading an 8 MB page", stall, "ms");
    printRow("the same page parsed and written on the UI thread", inlineParse, "ms");
    printRow("history record: a new account's reading", recordNew, "us");
    printRow("history record: a changed reading", recordChanged, "us");
    printRow("history record: a repeated reading (not stored)", recordRepeat, "us");
    std::printf("  %-52s %9.1f %9.1f %%\n", "changed reading's record / program per account",
                100 * recordChanged.best() / 1000 / programPerAccount.best(),
                100 * recordChanged.median() / 1000 / programPerAccount.median());
    printRow("project file save, as after a refresh", projectSave, "ms");
    std::printf("  %-52s %9.2f %9.2f %%\n", "project file save / the program's whole refresh",
                100 * projectSave.best() / (programPerAccount.best() * accounts),
                100 * projectSave.median() / (programPerAccount.median() * accounts));
    std::printf("goals\n");
    printRatio("per account: refresh cycle / floor", cyclePerAccount, floorPerAccount, "(at most 1.2)");
    printRatio("per account: program / floor", programPerAccount, floorPerAccount, "(at most 1.2)");
    printRatio("launch to first request: program / bare window", programToFirst, bareShown, "(at most 1)");
    printRatio("launch to last account page: program / floor", programWhole, floorWhole, "(at most 1.35)");
    std::printf("  %-52s %9.2f %9.2f MB  (at most 40)\n", "program's peak memory", programPeak.best() / 1024,
                programPeak.median() / 1024);
    printRatio("resident memory: refresh 10 / refresh 1", rssLast, rssFirst, "(no growth: 1)");
    return 0;
}
