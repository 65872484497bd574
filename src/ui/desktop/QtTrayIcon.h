#pragma once

#include "platform/TrayIcon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include <functional>
#include <optional>

// The notification-area entry as Qt's system tray icon. The pictures are asked for when an entry is added, so that
// the window can load them after this object exists.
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

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    PictureSource m_pictureOf;
    QSystemTrayIcon m_icon;
    std::optional<Picture> m_shown;
};
