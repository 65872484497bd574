#include "app/modMain.h"

#include "app/CommandLine.h"
#include "app/InstanceGuard.h"
#include "app/Program.h"
#include "app/ProgramSetup.h"
#include "base/Version.h"
#include "platform/system/SessionBus.h"
#include "platform/system/TerminationSignals.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <optional>

namespace {

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// What a second start on a running data folder says before it ends.
QString handOverNotice(const QStringList& arguments)
{
    QString notice = QStringLiteral("Tallivox is already running with this data folder; its window has been brought "
                                    "to the front.\n");
    if (!CommandLine::onlyChooseTheDataFolder(arguments)) {
        notice += QStringLiteral("The other arguments of this start are ignored.\n");
    }
    return notice;
}

// The exit code of a start that only prints (help, version, a usage error); none when the program is to run.
std::optional<int> printOnly(const CommandLine& commandLine)
{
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
    return std::nullopt;
}

// Before any file is read or written: a second start on the same data folder only wakes the first. The exit code
// when this start is not the first; none when it runs the folder.
std::optional<int> claimDataFolder(InstanceGuard& guard, const QString& folder, const QStringList& arguments)
{
    switch (guard.claim(arguments)) {
    case InstanceGuard::Outcome::First:
        break;
    case InstanceGuard::Outcome::HandedOver:
        print(stderr, handOverNotice(arguments));
        return 0;
    case InstanceGuard::Outcome::Unreachable:
        print(stderr, QStringLiteral("Tallivox is already running with the data folder %1, but does not answer.\n")
                          .arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    if (!guard.lockProblem().isEmpty()) {
        print(stderr, QStringLiteral("Tallivox cannot tell whether it already runs with this data folder: %1.\n")
                          .arg(guard.lockProblem()));
    }
    return std::nullopt;
}

} // namespace

int modMain::Main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine commandLine = CommandLine::parse(arguments);
    if (const std::optional<int> exitCode = printOnly(commandLine)) {
        return *exitCode;
    }
    commandLine.apply();
    // Before anything in the process can speak D-Bus: without a session bus, none may start one.
    const bool sessionBus = SessionBus::keepFromAutolaunch();

    // No shared OpenGL context: under X11 it alone would map a GL implementation (with Mesa, LLVM and its threads)
    // into a process that waits in the tray all day. The web engine that needs one runs in the viewer's process.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallivox"));
    QApplication::setApplicationVersion(QLatin1String(kVersionText));
    TerminationSignals terminationSignals;

    ProgramSetup setup = ProgramSetup::forCommandLine(commandLine);
    setup.sessionBus = sessionBus;
    InstanceGuard instanceGuard(setup.dataFolder);
    if (const std::optional<int> exitCode = claimDataFolder(instanceGuard, setup.dataFolder, arguments.mid(1))) {
        return *exitCode;
    }
    if (QString error; !setup.prepare(&error)) {
        print(stderr, QStringLiteral("tallivox: %1\n").arg(error));
        return 1;
    }
    setup.instanceGuard = &instanceGuard;
    setup.terminationSignals = &terminationSignals;
    Program program(std::move(setup));
    program.start();
    return QApplication::exec();
}
