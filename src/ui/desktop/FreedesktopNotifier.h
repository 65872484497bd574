#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QDBusConnection;
class QImage;

// Pop-ups through the desktop's notification service (org.freedesktop.Notifications) on the session bus. Unlike
// the tray's balloon it needs no icon in the notification area, which the window has only while it is in the tray.
class FreedesktopNotifier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FreedesktopNotifier)

public:
    explicit FreedesktopNotifier(QObject* parent = nullptr);

    // Asks the service to show `text` under `title` with `icon`. `done` learns whether it did: later, once the
    // service has answered (or failed to within seconds), or at once when there is no session bus.
    void notify(const QString& title, const QString& text, const QImage& icon, std::function<void(bool shown)> done);

signals:
    // After each `done`.
    void answered(bool shown);
    // The user clicked one of the pop-ups this notifier showed (the service's default action).
    void clicked();

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void listenForClicks(QDBusConnection& bus);

    bool m_listening = false;
    // The pop-ups the service showed for this notifier and has not closed yet: the service's signals reach every
    // program on the bus, for every program's pop-ups.
    QSet<uint> m_shown;
};
