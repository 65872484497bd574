#pragma once

#include "platform/ConnectionSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the command line asks for. The program normally takes no arguments; these serve tests, scripts and the
// demo.
struct CommandLine {
    enum class Outcome { Run, ExitSuccess, ExitUsageError };

    Outcome outcome = Outcome::Run;
    QString output;  // what to print before exiting: help, version or the error
    QString dataDir; // --data-dir: replaces the program's data folder
    QList<ConnectTo> connectTo;
    QString extraCaFile;   // --extra-ca
    QString readyFile;     // --ready-file: created once start-up has finished
    bool demo = false;     // --demo: the built-in demo, in dataDir when given
    bool noPauses = false; // --no-pauses: no pause before each account, no cap of requests per second

    static CommandLine parse(const QStringList& arguments);

    // Puts the options into effect for the whole process (the demo's are DemoMode's).
    void apply() const;

    // True when `arguments` (without the program's name) only choose the data folder (--data-dir, --demo): a start
    // that hands over to a running program loses nothing else.
    static bool onlyChooseTheDataFolder(const QStringList& arguments);
};
