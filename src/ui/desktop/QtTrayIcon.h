#pragma once

#include "platform/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include <functional>
#include <optional>

// The notification-area entry as Qt's system tray icon. The pictures are asked for when an entry is added, so that
// the window can load them after this object exists.
//
// The entry reports a button's release, not its press, and always from the event loop: the receiver takes the entry
// away, and under an XEmbed host that destroys the entry's own window, which must not happen inside one of its
// events (its release would reach a deleted widget).
class QtTrayIcon final : public TrayIcon {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtTrayIcon)

public:
    using PictureSource = std::function<QIcon(Picture)>;

    explicit QtTrayIcon(PictureSource pictureOf, QObject* parent = nullptr);

    bool isAvailable() const override;
    bool showMessage(const QString& title, const QString& text) override;

protected:
    bool addEntry(Picture picture, const QString& tip) override;
    bool removeEntry(Picture picture) override;
    // Watches the buttons on the entry's own window under an XEmbed host.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void reportRelease();

    PictureSource m_pictureOf;
    QSystemTrayIcon m_icon;
    std::optional<Picture> m_shown;
    // A button is down on the entry's own window: the activation Qt reports now is that press.
    bool m_pressedOnWindow = false;
};
