// What the program costs the desktop while it waits in the tray, as on a desktop without a GPU driver of its own:
// the program and a bare Qt Widgets window side by side under a real X server (Xvfb, with Mesa's GL if anything
// asks for one), each after it has settled (the program once it has read its accounts from the local marketplace),
// then left alone for the idle time. Prints for both, from /proc: RSS, PSS and private memory (smaps_rollup), the
// shared objects mapped, the GL implementation among them and any llvmpipe thread, and the voluntary context
// switches of every thread over the idle time (each one a wake-up); then the checks against the bare window.
//
//   bench_idle [--accounts 3] [--idle-seconds 60] [--after-sale]
//
// The accounts' stored figures are the marketplace's, so the refresh finds no sale and loads no sound; with
// --after-sale every account has grown since, so the refresh plays the sale sound (the sound plugin and Qt
// Multimedia loaded) before the idle time, and the check is PSS at most 2x the bare window's.
// Starts an Xvfb of its own unless --display names one. The offscreen platform cannot show any of this: it has no
// window system and never loads GL.

#include "BenchMarketplace.h"

#include "model/CBAccount.h"
#include "model/CBAccounts.h"
#include "model/TallivoxProject.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kAccountPagePath = QStringLiteral("/account/mainMenu.htm");
// A GL implementation, as opposed to the dispatch libraries (libGLX, libEGL, libOpenGL) that Qt Gui links anyway.
const QStringList kGlImplementation = {QStringLiteral("libGLX_mesa"), QStringLiteral("libglapi"),
                                       QStringLiteral("libgbm"),      QStringLiteral("_dri.so"),
                                       QStringLiteral("libLLVM"),     QStringLiteral("libqxcb-glx-integration"),
                                       QStringLiteral("libEGL_mesa")};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A "Key:   123 kB" line of a /proc file, in kB; 0 without one.
long kbOf(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(key + ':')) {
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

struct Threads {
    QMap<QString, QString> names;          // thread id to name
    QMap<QString, long> voluntarySwitches; // thread id to its count so far
};

Threads threadsOf(qint64 pid)
{
    Threads threads;
    const QString folder = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readAll(folder + QLatin1Char('/') + tid + QStringLiteral("/status"));
        threads.names.insert(
            tid, QString::fromUtf8(readAll(folder + QLatin1Char('/') + tid + QStringLiteral("/comm"))).trimmed());
        threads.voluntarySwitches.insert(tid, kbOf(status, "voluntary_ctxt_switches"));
    }
    return threads;
}

struct Figures {
    long rssKb = 0;
    long pssKb = 0;
    long privateKb = 0;
    QStringList sharedObjects;
    QStringList glMapped;
    QStringList llvmpipeThreads;
    QList<std::pair<QString, long>> wakeUps; // thread name (id) and its voluntary switches over the idle time
    long totalWakeUps = 0;
};

Figures measure(qint64 pid, int idleSeconds)
{
    Figures figures;
    const Threads before = threadsOf(pid);
    QThread::sleep(idleSeconds);
    const Threads after = threadsOf(pid);
    for (auto it = after.voluntarySwitches.cbegin(); it != after.voluntarySwitches.cend(); ++it) {
        const long count = it.value() - before.voluntarySwitches.value(it.key(), 0);
        figures.wakeUps.append({QStringLiteral("%1 (%2)").arg(after.names.value(it.key()), it.key()), count});
        figures.totalWakeUps += count;
        if (after.names.value(it.key()).contains(QLatin1String("llvmpipe"))) {
            figures.llvmpipeThreads << after.names.value(it.key());
        }
    }
    const QByteArray rollup = readAll(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    figures.rssKb = kbOf(rollup, "Rss");
    figures.pssKb = kbOf(rollup, "Pss");
    figures.privateKb = kbOf(rollup, "Private_Clean") + kbOf(rollup, "Private_Dirty");
    QSet<QString> objects;
    for (const QByteArray& line : readAll(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromUtf8(line.mid(slash));
        if (path.contains(QLatin1String(".so"))) {
            objects.insert(path);
        }
    }
    figures.sharedObjects = objects.values();
    figures.sharedObjects.sort();
    for (const QString& object : std::as_const(figures.sharedObjects)) {
        for (const QString& part : kGlImplementation) {
            if (object.contains(part)) {
                figures.glMapped << QDir(object).dirName();
            }
        }
    }
    return figures;
}

QProcessEnvironment childEnvironment(const QString& home, const QString& display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    // Nothing of the developer's session: no keychain, no settings, no data.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    return environment;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Waits until the marketplace has served `accounts` account pages; false when time ran out or `child` ended.
bool waitForAccountPages(QProcess& service, QProcess& child, int accounts)
{
    static const QRegularExpression line(QStringLiteral(R"(^request (\d+) (\S+))"));
    int pages = 0;
    QElapsedTimer deadline;
    deadline.start();
    while (pages < accounts && deadline.elapsed() < 120000 && child.state() != QProcess::NotRunning) {
        if (!service.canReadLine() && !service.waitForReadyRead(200)) {
            continue;
        }
        while (service.canReadLine()) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(service.readLine()));
            pages += match.hasMatch() && match.captured(2) == kAccountPagePath ? 1 : 0;
        }
    }
    return pages >= accounts;
}

QString megabytes(long kb)
{
    return QString::number(double(kb) / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

void printRow(const char* name, const QString& program, const QString& bare)
{
    std::printf("%-34s %-22s %-22s\n", name, qPrintable(program), qPrintable(bare));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption accountsOption("accounts", "Accounts the program reads before it idles.", "N", "3");
    const QCommandLineOption idleOption("idle-seconds", "How long each side is left alone.", "S", "60");
    const QCommandLineOption displayOption("display", "An X display to use instead of an Xvfb of its own.", "DISPLAY");
    const QCommandLineOption listOption("list-objects", "Print every shared object mapped by the program.");
    const QCommandLineOption saleOption("after-sale", "Every account has a sale at the refresh.");
    parser.addOptions({accountsOption, idleOption, displayOption, listOption, saleOption});
    parser.process(application);
    const int accounts = std::max(1, parser.value(accountsOption).toInt());
    const int idleSeconds = std::max(1, parser.value(idleOption).toInt());
    const bool afterSale = parser.isSet(saleOption);
    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    QTemporaryDir folder;
    QProcess xvfb;
    QString display = parser.value(displayOption);
    if (display.isEmpty()) {
        // -displayfd: the server picks a free display and writes its number once it listens.
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!xvfb.waitForReadyRead(20000)) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return 1;
        }
        display = QLatin1Char(':') + QString::fromUtf8(xvfb.readLine()).trimmed();
    }

    QStringList accountLines;
    TallivoxProject project;
    for (int i = 0; i < accounts; ++i) {
        const QString nick = QStringLiteral("vendor%1").arg(i);
        const int payPeriod = i + 1;
        accountLines << QStringLiteral("%1\tpw\t$%2.00\t$1.00\t14:05 PST").arg(nick).arg(payPeriod);
        auto account = std::make_shared<CBAccount>();
        account->setAccountNick(nick);
        account->setAccountLogin(nick);
        account->setAccountPassword(QStringLiteral("pw"));
        account->setAccountPercentage(100);
        account->setLastPeriodSales(afterSale ? 0 : payPeriod);
        project.Accounts().Add(account);
    }
    const QString data = folder.filePath(QStringLiteral("data"));
    const QString home = folder.filePath(QStringLiteral("home"));
    QDir().mkpath(data);
    QDir().mkpath(home);
    if (!project.SaveToXML(data + QStringLiteral("/accts.dat"))) {
        return 1;
    }

    BenchMarketplace service;
    if (!service.start(accountLines, {"--log-requests"})) {
        return 1;
    }
    const QStringList arguments = QStringList{"--data-dir", data} + service.childOptions();

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setProcessEnvironment(childEnvironment(home, display));
    program.start(bin + QStringLiteral("tallivox"), arguments);
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.setProcessEnvironment(childEnvironment(home, display));
    bare.start(bin + QStringLiteral("bench_bare_window"), {QStringLiteral("--stay")});
    if (!waitForAccountPages(service.process(), program, accounts) || !bare.waitForStarted(10000)) {
        std::fprintf(stderr, "the program did not read its accounts, or the bare window did not start\n");
        stop(program);
        stop(bare);
        return 1;
    }
    // The refresh's end, the update check after it and the first paint settle; the service's log is read no more.
    QThread::sleep(3);
    service.process().closeReadChannel(QProcess::StandardOutput);

    std::printf("Idle for %d s under X (%s) after a refresh of %d accounts (%s); both processes measured over the "
                "same time.\n\n",
                idleSeconds, qPrintable(display), accounts, afterSale ? "each with a sale" : "no sale");
    Figures programFigures;
    Figures bareFigures;
    // Both sides idle at once: one measurement thread each, so that the run takes the idle time once.
    std::unique_ptr<QThread> bareThread(QThread::create([&] { bareFigures = measure(bare.processId(), idleSeconds); }));
    bareThread->start();
    programFigures = measure(program.processId(), idleSeconds);
    bareThread->wait();

    printRow("", QStringLiteral("tallivox"), QStringLiteral("bare Qt Widgets"));
    printRow("RSS", megabytes(programFigures.rssKb), megabytes(bareFigures.rssKb));
    printRow("PSS", megabytes(programFigures.pssKb), megabytes(bareFigures.pssKb));
    printRow("private", megabytes(programFigures.privateKb), megabytes(bareFigures.privateKb));
    printRow("shared objects mapped", QString::number(programFigures.sharedObjects.size()),
             QString::number(bareFigures.sharedObjects.size()));
    printRow("GL implementation mapped",
             programFigures.glMapped.isEmpty() ? QStringLiteral("none")
                                               : programFigures.glMapped.join(QLatin1Char(',')),
             bareFigures.glMapped.isEmpty() ? QStringLiteral("none") : bareFigures.glMapped.join(QLatin1Char(',')));
    printRow("llvmpipe threads", QString::number(programFigures.llvmpipeThreads.size()),
             QString::number(bareFigures.llvmpipeThreads.size()));
    printRow("threads", QString::number(programFigures.wakeUps.size()), QString::number(bareFigures.wakeUps.size()));
    printRow("wake-ups (voluntary switches)", QString::number(programFigures.totalWakeUps),
             QString::number(bareFigures.totalWakeUps));
    printRow("wake-ups a second", QString::number(double(programFigures.totalWakeUps) / idleSeconds, 'f', 2),
             QString::number(double(bareFigures.totalWakeUps) / idleSeconds, 'f', 2));
    std::printf("\nwake-ups of the program's threads over %d s:\n", idleSeconds);
    for (const auto& [name, count] : std::as_const(programFigures.wakeUps)) {
        std::printf("  %-32s %ld\n", qPrintable(name), count);
    }
    if (parser.isSet(listOption)) {
        std::printf("\nshared objects of the program:\n");
        for (const QString& object : std::as_const(programFigures.sharedObjects)) {
            std::printf("  %s\n", qPrintable(object));
        }
    }

    const double pssRatio = bareFigures.pssKb > 0 ? double(programFigures.pssKb) / double(bareFigures.pssKb) : 0;
    const double wakeUpsPerSecond = double(programFigures.totalWakeUps) / idleSeconds;
    const double pssLimit = afterSale ? 2.0 : 1.5;
    const bool pssOk = pssRatio <= pssLimit;
    const bool rssOk = afterSale || programFigures.rssKb <= 40 * 1024;
    const bool glOk = programFigures.glMapped.isEmpty() && programFigures.llvmpipeThreads.isEmpty();
    const bool wakeOk = wakeUpsPerSecond <= 1.0;
    std::printf("\nchecks:\n");
    std::printf("  PSS %.2fx the bare window's (at most %.1fx)     %s\n", pssRatio, pssLimit, pssOk ? "ok" : "FAILED");
    if (!afterSale) {
        std::printf("  RSS %s (at most 40 MB)                    %s\n", qPrintable(megabytes(programFigures.rssKb)),
                    rssOk ? "ok" : "FAILED");
    }
    std::printf("  no GL implementation, no llvmpipe thread        %s\n", glOk ? "ok" : "FAILED");
    std::printf("  %.2f wake-ups a second (at most 1)            %s\n", wakeUpsPerSecond, wakeOk ? "ok" : "FAILED");

    stop(program);
    stop(bare);
    service.process().closeWriteChannel();
    stop(service.process());
    stop(xvfb);
    return pssOk && rssOk && glOk && wakeOk ? 0 : 3;
}
