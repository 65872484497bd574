/*
 * Turns SIGTERM and SIGINT into a Qt signal through a socket pair. The handler writes the signal
 * number into one end, a socket notifier on the other end wakes the event loop, and drain()
 * empties it and emits terminationRequested. Until markStartupFinished(), the handler ends the
 * process with _exit instead. The destructor restores the default actions and closes both ends.
 */
#include "platform/system/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
// Atomic because the signal handler reads it.
std::atomic<bool> g_startupFinished{false};

extern "C" void onTerminationSignal(int signo)
{
    if (!g_startupFinished.load()) {
        // _exit skips atexit handlers and stream flushing, which a signal handler may not run.
        _exit(0);
    }
    // The interrupted code may be about to read errno; write() must not change it under its feet.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signo);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = savedErrno;
}

void installHandler(int signo)
{
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signo, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        // Without the pair no handler is installed, so both signals keep their default action.
        return;
    }
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    installHandler(SIGTERM);
    installHandler(SIGINT);
}

TerminationSignals::~TerminationSignals()
{
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    g_startupFinished = false;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::markStartupFinished()
{
    g_startupFinished = true;
}

void TerminationSignals::drain()
{
    char bytes[16];
    // Several signals may have queued bytes; one read loop empties them all and yields a single
    // emission.
    while (::read(g_pipe[1], bytes, sizeof bytes) > 0) {
    }
    emit terminationRequested();
}

#else

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::markStartupFinished() {}
void TerminationSignals::drain() {}

#endif
