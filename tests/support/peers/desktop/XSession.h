#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A desktop of the test's own, as a user's X session has it: an Xvfb server on a free display, and as asked a
// window manager (openbox), an XEmbed notification area (trayer) and a private session bus on which nobody offers a
// StatusNotifierWatcher (so that Qt docks its tray icon by XEmbed) and no service is activated. Everything it starts
// ends with it. The X tools (xdotool, xwininfo) are run against its display.
class XSession {
public:
    struct Parts {
        bool windowManager = true;
        bool notificationArea = true;
        bool sessionBus = true;
        // The bus activates the desktop's services (the system's session configuration), as a user's bus does;
        // otherwise only what the test starts is on it.
        bool serviceActivation = false;
    };

    XSession() = default;
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False, with the reason, when a part could not be started (or a tool is missing).
    bool start(const Parts& parts, QString* error);

    QString display() const { return m_display; }
    // The private bus's address; empty without one.
    QString busAddress() const { return m_busAddress; }
    // What a program started on this desktop needs: the display, the X platform, this session's bus or none at all
    // (no address, so that only $XDG_RUNTIME_DIR could name one).
    void applyTo(QProcessEnvironment& environment) const;
    // The processes this session started, by id.
    QList<qint64> processIds() const;

    // Runs an X tool on this display and gives its standard output; empty when it failed or took over 10 s.
    QByteArray runTool(const QString& program, const QStringList& arguments) const;

    // The visible top-level window of the process `pid` whose name contains `name`; 0 when there is none.
    quint64 findWindow(qint64 pid, const QString& name) const;
    // Minimises the window as its title bar's button does, again every second until the window manager has taken
    // it (one that has only just mapped the window may let the first request go); false when it never went.
    bool minimise(quint64 window, int timeoutMs = 10000) const;
    // Whether the window is mapped and viewable.
    bool isViewable(quint64 window) const;
    // The window of the program's `windowClass` docked in the notification area, and where it is on the screen;
    // 0 when none is docked.
    quint64 dockedIcon(const QString& windowClass, QRect* place) const;

private:
    bool startProcess(const QString& program, const QStringList& arguments, QString* error);
    void stopServices();
    void stopAll();

    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_display;
    QString m_busAddress;
};
