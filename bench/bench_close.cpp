// The close against a bare Qt window's, in the same run, on X desktops of the benchmark's own (Xvfb, openbox, a
// private session bus; trayer as the notification area where one is wanted): the time from SIGTERM to the end of
// the process, no mail under way, for the program shown, minimised on the task bar (a desktop without a
// notification area) and hidden in the notification area, beside a bare Qt Widgets window that closes on SIGTERM
// through its event loop. With --desktop-services the session bus activates the desktop's services as a user's
// does (gnome-keyring, which prompts for a new keyring's password where none exists yet).
//
//   bench_close [--rounds R] [--desktop-services]

#include "XSession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kWaitMs = 20000;
// A run whose window never reached the state asked for: openbox on Xvfb now and then keeps a window that has only
// just started from being minimised (seen with older builds too); the run is made again.
constexpr double kNotInState = -2;

double steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void pause(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        pause(20);
    }
    return true;
}

enum class State { Shown, Minimised, InTray };

// One run of a child on `desktop`: started, brought into `state`, left a moment to settle, then SIGTERM; the time
// to its end in milliseconds, or a negative number when something failed.
double timeClose(const XSession& desktop, const QString& program, const QStringList& arguments,
                 const QString& windowName, const QString& home, const QString& readyFile, State state)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    desktop.applyTo(environment);
    child.setProcessEnvironment(environment);
    if (!readyFile.isEmpty()) {
        QFile::remove(readyFile);
    }
    child.start(program, arguments);
    if (!child.waitForStarted(kWaitMs)) {
        return -1;
    }
    const auto end = [&child](double result) {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
        }
        return result;
    };
    quint64 window = 0;
    const bool ready = waitFor([&] {
        return (readyFile.isEmpty() || QFileInfo::exists(readyFile)) &&
               (window = desktop.findWindow(child.processId(), windowName)) != 0;
    });
    if (!ready) {
        std::fprintf(stderr, "bench_close: %s did not show its window\n", qPrintable(program));
        return end(-1);
    }
    if (state != State::Shown) {
        const bool inState = desktop.minimise(window) && waitFor([&] {
                                 const bool docked = desktop.dockedIcon(QStringLiteral("tallivox"), nullptr) != 0;
                                 return !desktop.isViewable(window) && (state == State::InTray) == docked;
                             });
        if (!inState) {
            return end(kNotInState);
        }
    }
    // Start-up's own work (the first refresh, the history) is over before the close is timed.
    pause(1500);
    const double start = steadyMs();
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    if (!child.waitForFinished(kWaitMs)) {
        return end(-1);
    }
    return steadyMs() - start;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption("rounds", "Runs of each side; best and median are printed.", "R", "5");
    const QCommandLineOption servicesOption("desktop-services", "Let the session bus activate the desktop's services.");
    parser.addOptions({roundsOption, servicesOption});
    parser.process(application);
    const int rounds = std::max(1, parser.value(roundsOption).toInt());

    XSession::Parts withTray;
    withTray.serviceActivation = parser.isSet(servicesOption);
    XSession::Parts withoutTray = withTray;
    withoutTray.notificationArea = false;
    XSession trayDesktop;
    XSession plainDesktop;
    QString error;
    if (!trayDesktop.start(withTray, &error) || !plainDesktop.start(withoutTray, &error)) {
        std::fprintf(stderr, "bench_close: %s\n", qPrintable(error));
        return 1;
    }

    const QString bin = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    QTemporaryDir folder;
    const QString home = folder.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString readyFile = folder.filePath(QStringLiteral("ready"));

    struct Side {
        QString label;
        const XSession* desktop;
        State state;
        bool program;
        QList<double> times;
    };
    QList<Side> sides = {
        {QStringLiteral("bare Qt Widgets window, shown"), &trayDesktop, State::Shown, false, {}},
        {QStringLiteral("program, shown"), &trayDesktop, State::Shown, true, {}},
        {QStringLiteral("program, minimised on the task bar"), &plainDesktop, State::Minimised, true, {}},
        {QStringLiteral("program, in the notification area"), &trayDesktop, State::InTray, true, {}},
    };
    for (int round = 0; round < rounds; ++round) {
        for (Side& side : sides) {
            double ms = 0;
            if (side.program) {
                // A fresh data folder each time: one account, nothing asked of the network but a closed port.
                const QString data = folder.filePath(QStringLiteral("data%1").arg(round));
                QDir(data).removeRecursively();
                QDir().mkpath(data);
                QFile project(data + QStringLiteral("/accts.dat"));
                if (!project.open(QIODevice::WriteOnly)) {
                    return 1;
                }
                project.write("<?xml version=\"1.0\"?>\n<TallivoxProject><AutoUpdate>False</AutoUpdate><AccountItem>"
                              "<AccountLogin> 195  -1</AccountLogin><AccountNick> 195  -1</AccountNick>"
                              "<AccountPassword> 195  -1</AccountPassword></AccountItem></TallivoxProject>\n");
                project.close();
                for (int attempt = 0; attempt < 3 && (attempt == 0 || ms == kNotInState); ++attempt) {
                    ms = timeClose(*side.desktop, bin + QStringLiteral("tallivox"),
                                   {QStringLiteral("--data-dir"), data, QStringLiteral("--connect-to"),
                                    QStringLiteral("::127.0.0.1:9"), QStringLiteral("--ready-file"), readyFile},
                                   QStringLiteral("Tallivox - v"), home, readyFile, side.state);
                }
            } else {
                ms = timeClose(*side.desktop, bin + QStringLiteral("bench_bare_window"),
                               {QStringLiteral("--until-terminated")}, QStringLiteral("bare window"), home, QString(),
                               side.state);
            }
            if (ms < 0) {
                std::fprintf(stderr, "bench_close: the run \"%s\" failed\n", qPrintable(side.label));
                return 1;
            }
            side.times << ms;
        }
    }

    std::printf("close: SIGTERM to the end of the process, %d rounds, %d processors, session bus %s\n", rounds,
                QThread::idealThreadCount(),
                withTray.serviceActivation ? "activating the desktop's services" : "without services");
    std::printf("  %-44s %9s %9s %9s\n", "", "best", "median", "/ bare");
    const double bare = median(sides.first().times);
    for (const Side& side : sides) {
        std::printf("  %-44s %9.1f %9.1f %9.2f x\n", qPrintable(side.label),
                    *std::min_element(side.times.begin(), side.times.end()), median(side.times),
                    median(side.times) / bare);
    }
    return 0;
}
