// The baseline of a start: a bare Qt Widgets window, shown and painted once. Prints the moment it has shown, in
// microseconds on the steady clock that bench_refresh_cycle and the marketplace's request log share. With --stay it
// stays open until it is ended, as the idle baseline of bench_idle.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(600, 400);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    const bool stay = QCoreApplication::arguments().contains(QStringLiteral("--stay"));
    // The first turn of the event loop after show() has laid out and painted the window.
    QTimer::singleShot(0, &window, [stay] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("shown_us=%lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
        std::fflush(stdout);
        if (!stay) {
            QCoreApplication::quit();
        }
    });
    return QApplication::exec();
}
