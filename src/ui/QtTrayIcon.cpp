#include "ui/QtTrayIcon.h"

QtTrayIcon::QtTrayIcon(PictureSource pictureOf, QObject* parent)
    : TrayIcon(parent), m_pictureOf(std::move(pictureOf)), m_icon(this)
{
    connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
}

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::addEntry(Picture picture, const QString& tip)
{
    m_icon.setIcon(m_pictureOf(picture));
    m_icon.setToolTip(tip);
    m_icon.show();
    m_shown = picture;
    return isAvailable();
}

bool QtTrayIcon::removeEntry(Picture picture)
{
    if (m_shown != picture) {
        return false;
    }
    m_icon.hide();
    m_shown.reset();
    return true;
}

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Trigger is the left button, Context the right one; there is no context menu, so both simply restore.
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) {
        emit buttonReleased();
    }
}
