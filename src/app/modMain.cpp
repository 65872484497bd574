#include "app/modMain.h"

#include "app/ApplicationArguments.h"
#include "app/CommandLine.h"
#include "app/DemoMode.h"
#include "app/InstanceGuard.h"
#include "app/ProjectFiles.h"
#include "app/WebEngineArguments.h"
#include "base/AppFolder.h"
#include "base/Version.h"
#include "brand/RURedizizEdizire.h"
#include "brand/ShippedBrand.h"
#include "history/SalesHistory.h"
#include "model/TallivoxProject.h"
#include "monitor/RefreshCycle.h"
#include "monitor/SaleNotifications.h"
#include "platform/keychain/SystemKeychain.h"
#include "platform/mail/MailOutbox.h"
#include "platform/system/ProcessUser.h"
#include "platform/system/SystemClock.h"
#include "platform/system/TerminationSignals.h"
#include "platform/system/XdgAutostart.h"
#include "platform/web/DocumentBrowser.h"
#include "plugins/host/PluginSaleSound.h"
#include "plugins/host/WebViews.h"
#include "ui/desktop/QtPrompts.h"
#include "ui/mainwindow/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void createReadyFile(const QString& fileName)
{
    if (fileName.isEmpty()) {
        return;
    }
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
}

// What a second start on a running data folder says before it ends.
QString handOverNotice(const QStringList& arguments)
{
    QString notice = QStringLiteral("Tallivox is already running with this data folder; its window has been brought "
                                    "to the front.\n");
    bool others = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--data-dir")) {
            ++i;
        } else if (!arguments[i].startsWith(QLatin1String("--data-dir=")) && arguments[i] != QLatin1String("--demo")) {
            others = true;
        }
    }
    if (others) {
        notice += QStringLiteral("The other arguments of this start are ignored.\n");
    }
    return notice;
}

// The close writes the project file, whichever road leads to it. A save that fails is said, with the file and the
// reason, in a box (the program ends once it is answered, or at a second termination request) and on standard
// error for a session that is ending; the file already there stays as it was.
void saveProjectOnClose(frmMain& window, ProjectFiles& projectFiles, Prompts& prompts, const RURedizizEdizire& brand)
{
    QObject::connect(&window, &frmMain::closing, &window, [&projectFiles, &prompts, &brand] {
        QString error;
        if (projectFiles.save(&error)) {
            return;
        }
        const QString text = QStringLiteral("The accounts and settings could not be saved to %1: %2. The file there "
                                            "is left as it was.")
                                 .arg(QDir::toNativeSeparators(projectFiles.projectFile()), error);
        print(stderr, text + QLatin1Char('\n'));
        Prompts::Message message;
        message.icon = Prompts::Icon::Critical;
        message.title = brand.ProgramName();
        message.text = text;
        prompts.showMessage(message);
    });
}

// Files that could not be read are reported once the main window shows, so that the box has its owner.
void tellAboutUnreadableFiles(ProjectFiles& projectFiles, Prompts& prompts, const RURedizizEdizire& brand)
{
    QTimer::singleShot(0, [&projectFiles, &prompts, &brand] { projectFiles.tellUser(prompts, brand.ProgramName()); });
}

} // namespace

int modMain::Main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.outcome) {
    case CommandLine::Outcome::ExitSuccess:
        print(stdout, commandLine.output);
        return 0;
    case CommandLine::Outcome::ExitUsageError:
        print(stderr, commandLine.output);
        return 2;
    case CommandLine::Outcome::Run:
        break;
    }
    commandLine.apply();

    // The web views come from a plugin loaded on first use, whose engine can only start with a shared OpenGL
    // context and takes its own arguments from the application's: both must be in place before the application
    // object exists. Neither costs anything while no web view is shown.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ApplicationArguments applicationArguments(argc, argv,
                                              WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));
    QApplication application(applicationArguments.argc(), applicationArguments.argv());
    QApplication::setApplicationName(QStringLiteral("Tallivox"));
    QApplication::setApplicationVersion(QLatin1String(kVersionText));
    TerminationSignals terminationSignals;

    // Before any file is read or written: a second start on the same data folder only wakes the first. The demo's
    // folder is known before the demo starts writing there.
    std::optional<DemoMode> demo;
    if (commandLine.demo) {
        demo.emplace(commandLine.dataDir);
    }
    InstanceGuard instanceGuard(demo ? demo->folder() : AppFolder());
    switch (instanceGuard.claim(arguments.mid(1))) {
    case InstanceGuard::Outcome::First:
        break;
    case InstanceGuard::Outcome::HandedOver:
        print(stderr, handOverNotice(arguments.mid(1)));
        return 0;
    case InstanceGuard::Outcome::Unreachable:
        print(stderr, QStringLiteral("Tallivox is already running with the data folder %1, but does not answer.\n")
                          .arg(QDir::toNativeSeparators(demo ? demo->folder() : AppFolder())));
        return 1;
    }
    if (!instanceGuard.lockProblem().isEmpty()) {
        print(stderr, QStringLiteral("Tallivox cannot tell whether it already runs with this data folder: %1.\n")
                          .arg(instanceGuard.lockProblem()));
    }

    // The demo takes over the data folder, the connections and the mail before anything uses them.
    if (demo) {
        QString error;
        if (!demo->start(&error)) {
            print(stderr, QStringLiteral("tallivox: the demo cannot start: %1\n").arg(error));
            return 1;
        }
        // The engine's arguments went into the application's before the demo's marketplace had its ports: without
        // these the account viewer would look the marketplace's host up in the world outside.
        SetLateWebEngineArguments(WebEngineArguments(ConnectionSettings::connectTo(), RunningAsRoot()));
    }

    // Declared before the project, which uses it until its last save.
    SystemKeychain keychain;
    TallivoxProject project;
    // The demo's passwords stay in its own project file: the user's keychain may be locked or ask for a password.
    if (!demo) {
        project.setKeychain(&keychain);
        // The first refresh asks for them: accounts whose passwords are known need not wait for the keychain.
        project.setPasswordsFetchedLater();
    }
    RURedizizEdizire brand(ShippedFilePath(QStringLiteral("default.txt")));
    LoadShippedBrand(brand);
    if (demo) {
        demo->markBrand(brand);
    }
    QtPrompts prompts;

    ProjectFiles projectFiles(project, AppFolder());
    const bool firstDemoStart = demo && !ProjectFiles::isFound(AppFolder() + QStringLiteral("accts.dat"));
    projectFiles.load();
    if (firstDemoStart) {
        demo->seedProject(project);
    }

    // Owns every notification e-mail under way, and is waited on after the window has closed.
    MailOutbox outbox;
    // Outlives the window, whose history window reads it.
    SalesHistory history(AppFolder() + QStringLiteral("history.sqlite"));
    DocumentBrowser wbStats;
    DocumentBrowser wbUpdate;
    SystemClock clock;
    WebViews webViews;
    frmMain window(project, brand, prompts, wbStats, wbUpdate, clock, outbox);
    window.setWebViews(&webViews);
    prompts.setOwner(&window);
    // The demo's entry stays in its folder, so that trying the menu changes nothing of the desktop session.
    XdgAutostart autostart(demo ? demo->folder() + QStringLiteral("autostart") : QString());
    window.setAutostart(&autostart);
    PluginSaleSound saleSound;
    SaleNotifications notifications(project, saleSound, outbox);
    notifications.followCycle(window.cycle());
    saveProjectOnClose(window, projectFiles, prompts, brand);
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &window, [&window] {
        // Asked again while the close is under way (its box still open): end now, as the first request meant.
        if (window.closeStarted()) {
            QCoreApplication::exit(0);
        } else {
            window.close();
        }
    });
    // A history that cannot be kept says so in the notice line; the monitoring goes on without it.
    window.setSalesHistory(&history);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.close(); });
    // Said in the window rather than in a box: it holds at every start until the desktop has a keychain.
    if (demo) {
        window.setNotice(QStringLiteral("demo"), demo->notices().join(QLatin1Char('\n')));
    } else {
        QObject::connect(&window.cycle(), &RefreshCycle::keychainAnswered, &window, [&window, &projectFiles] {
            window.setNotice(QStringLiteral("keychain"), projectFiles.keychainNotice());
        });
    }
    QObject::connect(&instanceGuard, &InstanceGuard::handOverReceived, &window, &frmMain::bringToFront);
    instanceGuard.listen();
    window.Load();
    // Nothing is recorded before the first account page comes in, through the event loop: the first sign-in need
    // not wait for the database.
    history.open();
    window.show();

    terminationSignals.markStartupFinished();
    createReadyFile(commandLine.readyFile);
    tellAboutUnreadableFiles(projectFiles, prompts, brand);
    const int exitCode = QApplication::exec();
    // A notification e-mail still under way gets a moment to go out; none may outlive the application object.
    outbox.finish(std::chrono::seconds(5));
    return exitCode;
}
