// The baseline of a start and of a close: a bare Qt Widgets window, shown and painted once. Prints the moment it has
// shown, in microseconds on the steady clock that bench_refresh_cycle and the marketplace's request log share, and
// ends; with --until-terminated (or --stay) it stays until SIGTERM, which closes the window through the event loop (a
// self-pipe and a socket notifier, as the program does), so that bench_close can time a bare window's close and
// bench_idle can measure it idle.

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool untilTerminated =
        arguments.contains(QStringLiteral("--until-terminated")) || arguments.contains(QStringLiteral("--stay"));
    QWidget window;
    window.resize(600, 400);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    // The first turn of the event loop after show() has laid out and painted the window.
    QTimer::singleShot(0, &window, [untilTerminated] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("shown_us=%lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        std::fflush(stdout);
        if (!untilTerminated) {
            QCoreApplication::quit();
        }
    });
    if (untilTerminated) {
        if (::pipe(g_pipe) != 0) {
            return 1;
        }
        std::signal(SIGTERM, onTerminate);
        auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &window);
        QObject::connect(notifier, &QSocketNotifier::activated, &window, &QWidget::close);
    }
    return QApplication::exec();
}
