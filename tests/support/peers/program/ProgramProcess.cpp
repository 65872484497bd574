/*
 * Runs the program under test as a child process in a fenced-off environment with bounded waits.
 * The constructor points home, the XDG folders and the bus at temporary or dead places;
 * runBeside() and the setters adjust that before start(), which builds the command line, puts the
 * child in a process group of its own and records its pid. waitFor() polls a condition while
 * draining the child's output, waitUntilReady(), stopWith() and waitForExit() build on it, and
 * killGroup() ends the whole group.
 */
#include "ProgramProcess.h"

#include "Loopback.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kReadyFileName = QStringLiteral(".ready");

} // namespace

ProgramProcess::ProgramProcess()
{
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The developer's own session bus, keyring and settings stay out of reach.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    m_environment.insert(QStringLiteral("HOME"), m_homeDir.path());
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_homeDir.filePath(QStringLiteral(".local/share")));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_homeDir.filePath(QStringLiteral(".config")));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_homeDir.filePath(QStringLiteral(".cache")));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_homeDir.path());
    m_environment.remove(QStringLiteral("DISPLAY"));
    m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Separate channels, so standardError() and standardOutput() collect each stream on its own.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

ProgramProcess::~ProgramProcess()
{
    if (running()) {
        killGroup();
    }
}

void ProgramProcess::runBeside(const ProgramProcess& first, bool ownDataFolder)
{
    // Only these five entries are copied; other changes made to first's environment are not.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        m_environment.insert(QLatin1String(name), first.m_environment.value(QLatin1String(name)));
    }
    if (!ownDataFolder) {
        m_sharedDataDir = first.dataDir();
    }
}

QString ProgramProcess::builtProgram()
{
    return QStringLiteral(TALLIVOX_PROGRAM);
}

bool ProgramProcess::start()
{
    QStringList arguments = {QStringLiteral("--ready-file"), m_homeDir.filePath(kReadyFileName),
                             QStringLiteral("--connect-to"),
                             QStringLiteral("::127.0.0.1:%1").arg(ClosedLoopbackPort())};
    if (m_dataDirOption) {
        arguments << QStringLiteral("--data-dir") << dataDir();
    }
    for (const QString& mapping : m_connectTo) {
        arguments << QStringLiteral("--connect-to") << mapping;
    }
    arguments << m_arguments;
    m_process.setProcessEnvironment(m_environment);
    m_process.setWorkingDirectory(dataDir());
    const qint64 fileSizeLimit = m_fileSizeLimit;
    // Runs in the child before exec: setpgid(0, 0) makes it leader of a group whose id is its pid,
    // which killGroup() signals; the limit is captured by value and set as both soft and hard
    // limit.
    m_process.setChildProcessModifier([fileSizeLimit] {
        ::setpgid(0, 0);
        if (fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    if (m_wrapper.isEmpty()) {
        m_process.start(m_program, arguments);
    } else {
        // With a wrapper, m_pid is the wrapper's pid, and the program it executes stays in the
        // same group.
        m_process.start(m_wrapper.first(), m_wrapper.mid(1) + QStringList{m_program} + arguments);
    }
    if (!m_process.waitForStarted(10000)) {
        return false;
    }
    // Kept because processId() reports 0 once the child has ended.
    m_pid = m_process.processId();
    return true;
}

bool ProgramProcess::waitUntilReady(int timeoutMs)
{
    const QString readyFile = m_homeDir.filePath(kReadyFileName);
    // Ready means the file named by --ready-file exists.
    return waitFor([&] { return QFileInfo::exists(readyFile); }, timeoutMs);
}

bool ProgramProcess::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition()) {
            return true;
        }
        if (!running()) {
            // One last check after the child ended, so a condition met just before exit still
            // counts.
            return condition();
        }
        // Keep this process's own event loop turning: a test may serve the child from here.
        QTest::qWait(20);
        // Draining both pipes each round keeps them from filling and stalling the child, and keeps
        // the output for the test.
        standardError();
        standardOutput();
    }
    return false;
}

int ProgramProcess::stopWith(int signal, int timeoutMs)
{
    // Only the child itself is signalled, not its group.
    if (running()) {
        ::kill(static_cast<pid_t>(m_pid), signal);
    }
    return waitForExit(timeoutMs);
}

int ProgramProcess::waitForExit(int timeoutMs)
{
    if (!waitFor([this] { return !running(); }, timeoutMs)) {
        killGroup();
        return -1;
    }
    standardError();
    standardOutput();
    // A child ended by a signal, including one sent by stopWith(), counts as crashed and gives -1.
    if (m_process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return m_process.exitCode();
}

void ProgramProcess::killGroup()
{
    // A negative pid signals the whole group; the child is also signalled directly in case it left
    // that group, then reaped for up to 5 s.
    if (m_pid > 0) {
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    }
    m_process.waitForFinished(5000);
}
