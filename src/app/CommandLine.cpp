/*
 * Turns the program's arguments into a CommandLine value, then puts that value into effect. parse
 * checks the arguments and picks one of three outcomes: help, version and usage errors carry the
 * text to print, and a Run result carries the data folder, connection mappings, extra CA file and
 * flags. apply installs a parsed value's folder and connection settings for the whole process,
 * through the app folder override and ConnectionSettings. onlyChooseTheDataFolder looks only at
 * the raw argument strings and builds no parser.
 */
#include "app/CommandLine.h"

#include "base/AppFolder.h"
#include "base/Version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace {

// Every refusal ends here: the error outcome, the message, and a pointer to --help under the fixed
// name tallivox.
CommandLine usageError(const QString& message)
{
    CommandLine line;
    line.outcome = CommandLine::Outcome::ExitUsageError;
    line.output = QStringLiteral("tallivox: %1\nTry \"tallivox --help\" for the options.\n").arg(message);
    return line;
}

} // namespace

CommandLine CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Tallivox watches the sales of your marketplace vendor accounts.\n"
                       "The options below serve tests, scripts and the demo; a user needs none of them."));
    // In this mode a single dash before a word is read as a long option, so -help and -demo work
    // like --help and --demo.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the program's version."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep the program's data files in DIR instead of its own folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption connectTo(
        QStringLiteral("connect-to"),
        QStringLiteral("Send every connection for HOST:PORT to ADDRESS:PORT2 instead (repeatable). An empty HOST or "
                       "PORT matches every host or port, so \"::127.0.0.1:9\" sends everything to 127.0.0.1:9."),
        QStringLiteral("HOST:PORT:ADDRESS:PORT2"));
    const QCommandLineOption extraCa(QStringLiteral("extra-ca"),
                                     QStringLiteral("Trust the PEM certificates in FILE besides the system's."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption readyFile(QStringLiteral("ready-file"),
                                       QStringLiteral("Create FILE once start-up has finished and the window shows."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Start the demo: three sample accounts on a marketplace that runs on this computer, with new "
                       "sales every minute; the e-mails go to .eml files. Its data lives in demo/ of the per-user data "
                       "folder, or in the --data-dir folder."));
    const QCommandLineOption noPauses(
        QStringLiteral("no-pauses"),
        QStringLiteral("Read the accounts without the short random pause before each and without the cap of requests "
                       "per second, for benchmarks. Sign-ins stay spaced out."));
    parser.addOptions({help, version, dataDir, connectTo, extraCa, readyFile, demo, noPauses});

    // parse is used rather than process, so an unknown option comes back as a usage error instead
    // of the parser ending the program itself.
    if (!parser.parse(arguments)) {
        return usageError(parser.errorText());
    }
    if (!parser.positionalArguments().isEmpty()) {
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
    }

    CommandLine line;
    // Help and version are checked before any value, so "--help --data-dir=" still prints help
    // although the empty folder would be refused.
    if (parser.isSet(help)) {
        line.outcome = Outcome::ExitSuccess;
        // Any <executable_name> placeholder in the help text becomes tallivox.
        line.output = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("tallivox"));
        return line;
    }
    if (parser.isSet(version)) {
        line.outcome = Outcome::ExitSuccess;
        line.output = QStringLiteral("Tallivox %1\n").arg(QLatin1String(kVersionText));
        return line;
    }
    line.noPauses = parser.isSet(noPauses);
    if (parser.isSet(dataDir)) {
        line.dataDir = parser.value(dataDir);
        // mkpath creates a missing folder, so a new path is accepted; an empty value is refused
        // first, and isDir refuses whatever is left at the path that is not a folder.
        if (line.dataDir.isEmpty() || !QDir().mkpath(line.dataDir) || !QFileInfo(line.dataDir).isDir()) {
            return usageError(QStringLiteral("--data-dir \"%1\" is not a folder that can be used").arg(line.dataDir));
        }
    }
    // The mappings are kept in the order given, and the first malformed one ends the parse with
    // ConnectTo's own error text.
    for (const QString& text : parser.values(connectTo)) {
        QString error;
        const std::optional<ConnectTo> mapping = ConnectTo::parse(text, &error);
        if (!mapping) {
            return usageError(error);
        }
        line.connectTo << *mapping;
    }
    if (parser.isSet(extraCa)) {
        line.extraCaFile = parser.value(extraCa);
        const QFileInfo file(line.extraCaFile);
        if (!file.isFile() || !file.isReadable()) {
            return usageError(QStringLiteral("--extra-ca \"%1\" is not a readable file").arg(line.extraCaFile));
        }
        // Kept absolute, so a later change of the working folder does not change which file is
        // meant.
        line.extraCaFile = file.absoluteFilePath();
    }
    // Left empty when --ready-file is absent.
    line.readyFile = parser.value(readyFile);
    line.demo = parser.isSet(demo);
    return line;
}

void CommandLine::apply() const
{
    // In the demo, DemoMode chooses the folder, so no override is set here. Outside it, the
    // override is set even when dataDir is empty.
    if (!demo) {
        SetAppFolderOverride(dataDir);
    }
    for (const ConnectTo& mapping : connectTo) {
        ConnectionSettings::addConnectTo(mapping);
    }
    // Called even when --extra-ca was absent, and then it hands over an empty name.
    ConnectionSettings::setExtraCaFile(extraCaFile);
}

bool CommandLine::onlyChooseTheDataFolder(const QStringList& arguments)
{
    // A separate --data-dir consumes the next argument as its value. Every other argument must be
    // --demo or --data-dir=…, so {"--demo", "--data-dir", "/x"} gives true and {"--demo", "-v"}
    // gives false. An empty list, or a trailing --data-dir with no value, also gives true.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--data-dir")) {
            ++i;
        } else if (!arguments[i].startsWith(QLatin1String("--data-dir=")) && arguments[i] != QLatin1String("--demo")) {
            return false;
        }
    }
    return true;
}
