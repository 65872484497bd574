#pragma once

#include "monitor/ReadingPacer.h"
#include "plugins/host/ProgramPlugin.h"
#include "ui/dialogs/AccountViewerProcess.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class InstanceGuard;
class MailTransport;
class TallivoxProject;
class TerminationSignals;
struct CommandLine;

// What differs from one run of the program to another, decided before the program is built: the user's own run
// says what the desktop and the command line give, the demo (DemoMode) says its own, and a test its.
struct ProgramSetup {
    // The run the command line asks for: the user's own, or the demo.
    static ProgramSetup forCommandLine(const CommandLine& commandLine);

    // Before anything is read or written: what holds for the whole process is put in place (the mail transport;
    // the demo starts its marketplace and points every connection at it). False, with the reason, when it cannot be.
    bool prepare(QString* error);

    // Where the project file and the sales history are, ending in a separator.
    QString dataFolder;
    // The passwords go to the system keychain; without it they stay in the project file.
    bool keychain = true;
    // A session bus is reachable. Without one the keychain counts as unavailable, and the notice line says why.
    bool sessionBus = true;
    // Where "Start With The Desktop" keeps its entry: the desktop's own folder when empty; without a value the
    // entry stays unticked and does nothing.
    std::optional<QString> autostartFolder = QString();
    // What the entry started with the desktop passes the program: the data folder the command line chose, so that
    // a copy kept in a folder of its own starts on that folder.
    QStringList startArguments;
    // Where the notification e-mails go; the network when null.
    std::shared_ptr<MailTransport> mailTransport;
    // Follows the brand's program name wherever it shows.
    QString programNameSuffix;
    // What a first start (no project file yet) puts into the project: sample accounts and their settings.
    std::function<void(TallivoxProject&)> sampleAccounts;
    // What the notice line says about this run from the start, one line each.
    QStringList notices;
    // While there are no accounts, the sales list says how to add one; not in the demo, which has accounts of its own.
    bool emptyListHint = true;
    // Where the plugins are looked for, in order.
    QStringList pluginFolders = ProgramPlugin::programFolders();
    // The pause before each account's turn and the cap of requests per second; tests that measure time switch them
    // off.
    ReadingPacer::Settings pacing;
    // The account viewer's program (tallivox-viewer).
    QString viewerProgram = AccountViewerProcess::installedProgram();
    // Created once the window shows, for scripts and tests that start the program; none when empty.
    QString readyFile;

    // What must hold for the whole process before the program runs; its reason when it cannot be made to.
    std::function<bool(QString* error)> takeOver;

    // The process's own parts, which the entry point makes before the program: the data folder's guard, through
    // which a later start hands over, and the termination signals. None in a program built inside a test.
    InstanceGuard* instanceGuard = nullptr;
    TerminationSignals* terminationSignals = nullptr;
};
