/*
 * Builds a throwaway X desktop for tests out of child processes and takes it down again. start()
 * launches Xvfb and retries until it holds a display of its own. Then, as the Parts ask, it starts
 * a dbus-daemon whose address it reads back, openbox and trayer, each through startProcess(),
 * which keeps them in m_processes in start order. m_display goes into every later child's
 * environment and every X tool's, and m_busAddress into every child started after it is known.
 * findWindow(), minimise(), isViewable() and dockedIcon() parse what those tools print, and
 * stopAll(), also run by the destructor, ends the bus's leftover daemons and then the children,
 * newest first.
 */
#include "XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Bound in milliseconds both for a child to start and for the first line it prints.
constexpr int kStartTimeoutMs = 10000;

// Reads one line of a child's standard output, waiting for it; empty when none came in time.
QByteArray readLine(QProcess& process, int timeoutMs)
{
    // Polls in 50 ms steps rather than one long wait, so a child that ends without printing is
    // noticed at once instead of after the whole time-out.
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            return {};
        }
        process.waitForReadyRead(50);
    }
    // Trimmed, so Xvfb's display number or dbus-daemon's address comes without its newline.
    return process.readLine().trimmed();
}

} // namespace

XSession::~XSession()
{
    // Ends everything the session started, so a test that fails half-way leaves no server or
    // daemon behind.
    stopAll();
}

// Starts one long-lived child of the session; error must not be null, since a failure writes its
// reason there.
bool XSession::startProcess(const QString& program, const QStringList& arguments, QString* error)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The bus address falls back to a path that does not exist, so a child started before the
    // private bus is known (Xvfb, dbus-daemon itself) cannot reach the user's own bus.
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       m_busAddress.isEmpty() ? QStringLiteral("unix:path=/nonexistent/bus") : m_busAddress);
    process->setProcessEnvironment(environment);
    // Standard error passes through to the test's output, while standard output stays readable
    // here for the display number and the bus address.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server tries the displays in use before it finds a free one, and says so for each.
    if (program == QLatin1String("Xvfb")) {
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    process->start(program, arguments);
    // On failure the QProcess is destroyed on return, so m_processes holds only children that did
    // start.
    if (!process->waitForStarted(kStartTimeoutMs)) {
        *error = QStringLiteral("%1 could not be started: %2").arg(program, process->errorString());
        return false;
    }
    // Appended in start order, which stopAll() walks backwards.
    m_processes.push_back(std::move(process));
    return true;
}

// Parts start in a fixed order (server, bus, window manager, tray), so each later child gets the
// display and, when there is one, the private bus address. A failure returns at once and leaves
// the children already started to the destructor.
bool XSession::start(const Parts& parts, QString* error)
{
    // The server picks a free display itself and writes its number on the descriptor given. Another server
    // starting at the same moment may take that display after all: then this one ends, and another try is made.
    for (int attempt = 0; attempt < 5 && m_display.isEmpty(); ++attempt) {
        // -displayfd 1 makes Xvfb choose the display and print its number on standard output;
        // -nolisten tcp keeps it to local connections.
        if (!startProcess(QStringLiteral("Xvfb"),
                          {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")},
                          error)) {
            return false;
        }
        QProcess& server = *m_processes.back();
        const QByteArray number = readLine(server, kStartTimeoutMs);
        // Set before the check below, because runTool() gives the tools this display; a printed 99
        // becomes ":99".
        m_display = QLatin1Char(':') + QString::fromLatin1(number);
        // A short pause lets a server that lost the race for its display end before its state is
        // checked.
        QTest::qWait(100);
        // The display counts as its own only when a number came, the server still runs and
        // xwininfo can read the root window through it.
        if (number.isEmpty() || server.state() != QProcess::Running ||
            runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root")}).isEmpty()) {
            // Cleared so the loop tries again; stopAll() then ends this server, the only child so
            // far, and skips the bus clean-up since no address is set yet.
            m_display.clear();
            stopAll();
        }
    }
    if (m_display.isEmpty()) {
        *error = QStringLiteral("Xvfb did not start on a display of its own");
        return false;
    }
    if (parts.sessionBus) {
        // With activation the system's session configuration is used, otherwise the tests' private
        // one; --nofork keeps the daemon a child of this process and --print-address=1 writes its
        // address on standard output.
        if (!startProcess(
                QStringLiteral("dbus-daemon"),
                {parts.serviceActivation
                     ? QStringLiteral("--session")
                     : QStringLiteral("--config-file=%1").arg(QStringLiteral(TALLIVOX_PRIVATE_SESSION_CONFIG)),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
                error)) {
            return false;
        }
        // Read before openbox and trayer start, so startProcess() hands them this bus.
        m_busAddress = QString::fromLatin1(readLine(*m_processes.back(), kStartTimeoutMs));
        if (m_busAddress.isEmpty()) {
            *error = QStringLiteral("dbus-daemon did not say its address");
            return false;
        }
    }
    if (parts.windowManager && !startProcess(QStringLiteral("openbox"), {}, error)) {
        return false;
    }
    if (parts.notificationArea) {
        if (!startProcess(QStringLiteral("trayer"),
                          {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                           QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                           QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                           QStringLiteral("true")},
                          error)) {
            return false;
        }
        // The notification area is there once its panel window is.
        QDeadlineTimer deadline(kStartTimeoutMs);
        // Polls the window tree every 50 ms, for up to 10 s, for trayer's panel class, the same
        // mark dockedIcon() looks for.
        while (!runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                    .contains("(\"panel\" \"trayer\")")) {
            if (deadline.hasExpired()) {
                *error = QStringLiteral("trayer showed no panel");
                return false;
            }
            QTest::qWait(50);
        }
    }
    return true;
}

void XSession::applyTo(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without a private bus the address is removed rather than pointed at a dead path as
    // startProcess() does.
    if (m_busAddress.isEmpty()) {
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    } else {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    }
}

// In start order; a child no longer running reports 0.
QList<qint64> XSession::processIds() const
{
    QList<qint64> ids;
    for (const auto& process : m_processes) {
        ids << process->processId();
    }
    return ids;
}

// The environment is the system's with only DISPLAY replaced; standard error is not read.
QByteArray XSession::runTool(const QString& program, const QStringList& arguments) const
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    // After 10 s the tool is killed and reaped for up to a second, so no tool outlives the call.
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return {};
    }
    // Output counts only after a normal exit with code 0; any other ending gives an empty array,
    // which callers read as nothing found.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0 ? tool.readAllStandardOutput()
                                                                             : QByteArray();
}

// --all makes both the pid and the name condition apply, and --onlyvisible drops unmapped windows.
quint64 XSession::findWindow(qint64 pid, const QString& name) const
{
    const QByteArray found = runTool(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), name});
    // The first listed id is taken as decimal; with no match the output is empty, the split gives
    // one empty line and its conversion gives 0.
    const QList<QByteArray> lines = found.trimmed().split('\n');
    return lines.isEmpty() ? 0 : lines.first().toULongLong();
}

// Each round sends windowminimize once, then polls isViewable() every 50 ms for a second; the
// deadline is checked only between rounds, so the default 10000 ms allows about ten requests and
// the last round may run past it.
bool XSession::minimise(quint64 window, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(window)});
        QDeadlineTimer second(1000);
        while (!second.hasExpired()) {
            if (!isViewable(window)) {
                return true;
            }
            QTest::qWait(50);
        }
    }
    return false;
}

// A failed tool run gives empty output and thus false.
bool XSession::isViewable(quint64 window) const
{
    return runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
        .contains("Map State: IsViewable");
}

quint64 XSession::dockedIcon(const QString& windowClass, QRect* place) const
{
    // In the tree, the panel's line and then, indented deeper, the windows docked in it.
    const QList<QByteArray> lines =
        runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}).split('\n');
    const QByteArray classText = QStringLiteral("(\"%1\" ").arg(windowClass).toLatin1();
    qsizetype panelIndent = -1;
    for (const QByteArray& line : lines) {
        // Depth is the whitespace that trimming removes; after a panel line at depth 8, each later
        // line deeper than 8 belongs to its subtree.
        const qsizetype indent = line.size() - line.trimmed().size();
        if (line.contains("(\"panel\" \"trayer\")")) {
            panelIndent = indent;
            continue;
        }
        if (panelIndent < 0) {
            continue;
        }
        // The first non-empty line no deeper than the panel ends its subtree, so windows outside
        // the tray are never returned.
        if (indent <= panelIndent && !line.trimmed().isEmpty()) {
            break;
        }
        if (!line.contains(classText)) {
            continue;
        }
        // "0x600014 "Tallivox": ("tallivox" "Tallivox")  22x22+0+0  +1001+1"
        static const QRegularExpression form(
            QStringLiteral(R"(^\s*(0x[0-9a-f]+) .* (\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))"));
        // For the example line the groups are the hex id 0x600014, the size 22x22 and the absolute
        // position 1001,1; the relative offset is matched but not kept.
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
        // A line of the class that does not fit this form is passed over and the search goes on.
        if (!match.hasMatch()) {
            continue;
        }
        // For the example, place becomes QRect(1001, 1, 22, 22); a null place skips this.
        if (place != nullptr) {
            *place = QRect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                           match.captured(3).toInt());
        }
        return match.captured(1).toULongLong(nullptr, 16);
    }
    // 0 when no panel was found or nothing of that class sits in it.
    return 0;
}

void XSession::stopServices()
{
    // What the bus activated (a keyring, the accessibility bus) leaves it behind as daemons of their own; each
    // carries the bus's address in its environment.
    const QByteArray mark = "DBUS_SESSION_BUS_ADDRESS=" + m_busAddress.toLatin1();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
        // Non-numeric entries are not processes; this test process is skipped since it may carry
        // the same address, and an environ that cannot be opened is passed over.
        if (!number || pid == QCoreApplication::applicationPid() || !environ.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Entries are NUL-separated and compared whole. openbox and trayer, started with this
        // address, get SIGTERM here too, and the loop in stopAll() then waits for them or ends
        // them.
        if (environ.readAll().split('\0').contains(mark)) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
    }
}

void XSession::stopAll()
{
    if (!m_busAddress.isEmpty()) {
        stopServices();
    }
    // The last started first: the tray and the window manager before the server they draw on.
    while (!m_processes.empty()) {
        QProcess& process = *m_processes.back();
        // Each running child gets terminate() and 3 s, then kill() and 3 more; one already ended
        // is just dropped.
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
        // Popping destroys the QProcess, which is why it is ended first.
        m_processes.pop_back();
    }
}
