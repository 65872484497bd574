#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// The built program as a child process, for end-to-end tests: its own temporary data folder (`--data-dir`), the
// offscreen platform, a catch-all mapping of every connection to a closed loopback port plus the mappings the test
// adds, no access to the developer's session bus or home, and every wait bounded. The child runs in a process
// group of its own, so that killing it takes its helpers along.
class ProgramProcess {
public:
    ProgramProcess();
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    QString dataDir() const { return m_sharedDataDir.isEmpty() ? m_dataDir.path() : m_sharedDataDir; }
    QString dataFile(const QString& name) const { return QDir(dataDir()).filePath(name); }
    QString homeDir() const { return m_homeDir.path(); }

    // The built program unless a test runs a copy of it from elsewhere (set before start()).
    static QString builtProgram();
    void setProgram(const QString& path) { m_program = path; }

    // Runs as the same user's second start beside `first`: the same home and runtime folder, and the same data
    // folder unless `ownDataFolder` (set before start()).
    void runBeside(const ProgramProcess& first, bool ownDataFolder = false);

    void addConnectTo(const QString& mapping) { m_connectTo << mapping; }
    // Leaves out `--data-dir`, so that the program picks its data folder itself (inside the temporary home).
    void leaveDataFolderToProgram() { m_dataDirOption = false; }
    void addArguments(const QStringList& arguments) { m_arguments << arguments; }
    QProcessEnvironment& environment() { return m_environment; }

    // Runs the program behind `command` (a wrapper such as unshare), which ends by executing the program with the
    // arguments that follow it (set before start()).
    void setWrapper(const QStringList& command) { m_wrapper = command; }
    // No file the program writes may grow past `bytes`: the disk looks full (SIGXFSZ ignored, so writes fail with
    // EFBIG). Set before start().
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }

    // Starts the program with the given options before the test's own ones.
    bool start();

    // Waits until start-up has finished and the main window shows.
    bool waitUntilReady(int timeoutMs = 20000);

    // Polls the condition while the child runs; false when the time is up or the child ended first.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

    // Sends the signal and waits for the child to end; its exit code, or -1 when it had to be killed.
    int stopWith(int signal, int timeoutMs = 20000);

    // Waits for a child that ends by itself; its exit code, or -1 when it had to be killed.
    int waitForExit(int timeoutMs = 20000);

    QByteArray standardError() { return m_standardError += m_process.readAllStandardError(); }
    QByteArray standardOutput() { return m_standardOutput += m_process.readAllStandardOutput(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_pid; }

private:
    void killGroup();

    QTemporaryDir m_dataDir;
    QTemporaryDir m_homeDir;
    QString m_sharedDataDir;
    QProcess m_process;
    QString m_program = builtProgram();
    QProcessEnvironment m_environment;
    QStringList m_connectTo;
    QStringList m_arguments;
    QStringList m_wrapper;
    qint64 m_fileSizeLimit = -1;
    QByteArray m_standardError;
    QByteArray m_standardOutput;
    qint64 m_pid = 0;
    bool m_dataDirOption = true;
};
