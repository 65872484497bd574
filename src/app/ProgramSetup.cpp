/*
 * Turns the parsed command line into the program's setup; prepare() must then run before the
 * program uses it, installing any mail transport and running any take-over step.
 */
#include "app/ProgramSetup.h"

#include "app/CommandLine.h"
#include "app/DemoMode.h"
#include "base/AppFolder.h"
#include "platform/mail/MailSender.h"

#include <QDir>

ProgramSetup ProgramSetup::forCommandLine(const CommandLine& commandLine)
{
    ProgramSetup setup;
    setup.dataFolder = AppFolder();
    setup.readyFile = commandLine.readyFile;
    if (commandLine.noPauses) {
        setup.pacing = ReadingPacer::Settings::withoutPauses();
    }
    if (!commandLine.dataDir.isEmpty()) {
        // The autostart entry gets the folder as an absolute path, so it finds the same folder
        // from any working directory.
        setup.startArguments = {QStringLiteral("--data-dir"), QDir(commandLine.dataDir).absolutePath()};
    }
    // Runs last, so what the demo sets replaces the values above.
    if (commandLine.demo) {
        DemoMode::fillIn(setup, commandLine.dataDir);
    }
    return setup;
}

bool ProgramSetup::prepare(QString* error)
{
    if (mailTransport) {
        MailSender::setTransport(mailTransport);
    }
    // With no take-over step this always succeeds.
    return !takeOver || takeOver(error);
}
